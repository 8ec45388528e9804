#include "update/install_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivora::update {
namespace {

bool writable(const std::filesystem::path& path, int mode) {
  if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0) return false;
  // The superuser passes every permission check; a file nobody may write is still left alone.
  struct stat info {};
  return geteuid() != 0 || (stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) != 0);
}

}  // namespace

InstallKind install_kind(const std::filesystem::path& executable) {
  const auto prefix = executable.parent_path().parent_path();
  std::error_code ignored;
  if (std::filesystem::exists(prefix / kPackageMark, ignored)) return InstallKind::kPackageManager;
  if (writable(executable, W_OK) && writable(executable.parent_path(), W_OK | X_OK)) return InstallKind::kSelfUpdating;
  return InstallKind::kReadOnly;
}

}  // namespace kivora::update
