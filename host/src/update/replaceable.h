#pragma once
// Whether this copy of the application updates itself or is updated by the system's packages.
#include <filesystem>

namespace kivora::update {

// True when the viewer may put a new executable in place of `executable`: it and its folder are
// writable by them on a writable file system. A package-manager install (root's files) is not;
// for the superuser, a file or folder that nobody may write is not either, so a copy made
// read-only stays read-only.
bool can_replace_executable(const std::filesystem::path& executable);

}  // namespace kivora::update
