#pragma once
// Opening a store document for reading: only a regular file, and never waiting on what is not one
// (a FIFO put in the cache folder would hold the reader for ever).
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace kivora {

// The largest document the store reads, and the largest it writes.
inline constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{64} << 20;

// An open regular file and what fstat said of it; closed with the object.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&&) = delete;
  ~RegularFile();

  int fd() const { return fd_; }
  const struct stat& info() const { return info_; }

  // Fails with "Файл не найден" when nothing is there, and with a description for anything that
  // is not a regular file or is larger than `max_bytes`.
  static Result<RegularFile> open(const std::filesystem::path& path, std::uint64_t max_bytes = kMaxDocumentBytes);

  // The whole content, read to its end (at most `max_bytes`).
  Result<std::string> read_all(std::uint64_t max_bytes = kMaxDocumentBytes) const;

 private:
  int fd_ = -1;
  struct stat info_ {};
};

// The error for content over `max_bytes`.
std::string too_large(std::uint64_t max_bytes);

}  // namespace kivora
