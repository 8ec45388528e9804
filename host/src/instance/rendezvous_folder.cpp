/*
 * Chooses the rendezvous folder: the given runtime folder as it stands, or a per-user one under
 * /tmp that must pass the ownership and mode checks.
 */
#include "instance/rendezvous_folder.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace kivora::instance {

bool ensure_private_folder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat does not follow a symbolic link, so a link planted under this name fails the directory
  // test.
  if (::lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

std::optional<std::filesystem::path> rendezvous_folder(const std::optional<std::string>& runtime_dir) {
  if (runtime_dir && !runtime_dir->empty()) return std::filesystem::path(*runtime_dir);
  std::filesystem::path folder = "/tmp/net.kivora.papp-" + std::to_string(::getuid());
  if (!ensure_private_folder(folder)) return std::nullopt;
  return folder;
}

}  // namespace kivora::instance
