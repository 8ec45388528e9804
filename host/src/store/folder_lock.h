#pragma once
// An exclusive lock on a folder, between processes too (flock on the folder itself), held for the
// life of the object: every change of a list document that reads it first happens under it, so
// two instances on one data folder never write over each other's records.
#include <filesystem>

#include "base/result.h"

namespace kivora {

class FolderLock {
 public:
  // Waits for the lock; fails when the folder cannot be opened.
  static Result<FolderLock> take(const std::filesystem::path& folder);
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kivora
