#pragma once
// Small text documents in the per-user cache folder, named by the client. The host treats every
// document as opaque text.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"

namespace kivora {

class FileStore {
 public:
  // The permission of a new document, before the process's creation mask applies.
  static constexpr unsigned kFileMode = 0666;

  // Gives the application data folder, or nothing when it cannot be determined.
  using DataDirProvider = std::function<std::optional<std::filesystem::path>()>;
  explicit FileStore(DataDirProvider data_dir);

  Result<std::filesystem::path> get_file_path(const std::string& filename) const;
  Result<std::string> read_json(const std::string& filename) const;
  Result<Done> write_json(const std::string& filename, const std::string& data) const;

 private:
  DataDirProvider data_dir_;
};

// The folder of the documents inside the application data folder.
std::filesystem::path cache_folder_of(const std::filesystem::path& data_dir);

// A single plain name: not empty, not absolute, not "." or "..", no separator and no NUL.
bool is_plain_file_name(const std::string& filename);

}  // namespace kivora
