/*
 * Combines permission checks on the executable and its folder with a search of the package
 * manager's file list.
 */
#include "update/replaceable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/identity.h"

namespace kivora::update {
namespace {

bool writable(const std::filesystem::path& path, int mode) {
  // AT_EACCESS tests the effective user, the one that later writes would run as.
  if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0) return false;
  // The superuser passes every permission check; a file nobody may write is still left alone.
  struct stat info {};
  return geteuid() != 0 || (stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) != 0);
}

// The list holds one path per line and must match exactly. A list that cannot be opened counts as
// not installed.
bool installed_by_package(const std::filesystem::path& executable, const std::filesystem::path& package_database) {
  std::ifstream list(package_database / (std::string(kProductName) + ".list"));
  for (std::string line; std::getline(list, line);) {
    if (line == executable.string()) return true;
  }
  return false;
}

}  // namespace

bool can_replace_executable(const std::filesystem::path& executable, const std::filesystem::path& package_database) {
  // Replacing a directory entry needs write and search permission on the folder.
  return writable(executable, W_OK) && writable(executable.parent_path(), W_OK | X_OK) &&
         !installed_by_package(executable, package_database);
}

}  // namespace kivora::update
