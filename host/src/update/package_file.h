#pragma once
// The package as it downloads: written straight to a temporary file beside the executable and
// hashed on the way, so that neither memory nor a second read of the file is needed.
#include <filesystem>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "store/atomic_file.h"
#include "update/minisign.h"

namespace kivora::update {

struct DownloadedPackage {
  std::filesystem::path path;
  Prehash prehash;
};

class PackageFile {
 public:
  // A new temporary file in `folder`.
  static Result<std::shared_ptr<PackageFile>> create(const std::filesystem::path& folder);
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;
  // Removes the file unless it was handed over by finish().
  ~PackageFile();

  Result<Done> append(std::string_view piece);
  // Closes the file and hands it over: from then on it is the caller's to remove.
  Result<DownloadedPackage> finish();

 private:
  explicit PackageFile(TemporaryFile file) : file_(std::move(file)) {}

  TemporaryFile file_;
  PrehashState hash_;
  bool handed_over_ = false;
};

}  // namespace kivora::update
