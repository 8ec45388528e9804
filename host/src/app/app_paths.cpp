/*
 * Works out the per-user data path from the environment, falling back to the user database for the
 * home folder. It only builds the path and creates nothing.
 */
#include "app/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/identity.h"

namespace kivora {
namespace {

std::optional<std::filesystem::path> home_dir() {
  // A relative HOME is passed over, since the result would then depend on the working directory.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir() {
  std::filesystem::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    base = data;
  } else if (auto home = home_dir()) {
    base = *home / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return base / std::string(kBundleIdentifier);
}

}  // namespace kivora
