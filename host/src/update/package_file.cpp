/*
 * Owns one temporary file from create() until finish(), while append() writes and hashes each
 * piece in arrival order. `handed_over_` decides whether the destructor still has a descriptor to
 * close and a file to remove.
 */
#include "update/package_file.h"

#include <unistd.h>

#include <cerrno>

namespace kivora::update {

Result<std::shared_ptr<PackageFile>> PackageFile::create(const std::filesystem::path& folder) {
  using R = Result<std::shared_ptr<PackageFile>>;
  auto file = create_temporary_file(folder, 0600);
  if (!file.ok()) return R::failure("Не удалось сохранить пакет обновления: " + file.error());
  return R::success(std::shared_ptr<PackageFile>(new PackageFile(file.value())));
}

PackageFile::~PackageFile() {
  if (handed_over_) return;
  ::close(file_.fd);
  ::unlink(file_.path.c_str());
}

Result<Done> PackageFile::append(std::string_view piece) {
  // The whole piece is hashed before it is written, so after a failed append the hash no longer
  // matches the file and the download must be dropped.
  hash_.update(piece);
  while (!piece.empty()) {
    const ssize_t written = ::write(file_.fd, piece.data(), piece.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Result<Done>::failure("Не удалось сохранить пакет обновления: " + describe_os_error(errno));
    }
    piece.remove_prefix(static_cast<size_t>(written));
  }
  return Result<Done>::success({});
}

Result<DownloadedPackage> PackageFile::finish() {
  if (::close(file_.fd) != 0) {
    // Saved first, because unlink may overwrite errno.
    const int error = errno;
    ::unlink(file_.path.c_str());
    // The descriptor and file are already dealt with, so the destructor must not close or unlink
    // again.
    handed_over_ = true;
    return Result<DownloadedPackage>::failure("Не удалось сохранить пакет обновления: " + describe_os_error(error));
  }
  handed_over_ = true;
  return Result<DownloadedPackage>::success({file_.path, hash_.finish()});
}

}  // namespace kivora::update
