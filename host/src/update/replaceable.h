#pragma once
// Whether this copy of the application updates itself or is updated by the system's packages.
#include <filesystem>

namespace kivora::update {

// Where dpkg lists the files of each installed package.
inline const std::filesystem::path kPackageDatabase = "/var/lib/dpkg/info";

// True when the viewer may put a new executable in place of `executable`: it and its folder are
// writable by them (for the superuser: by someone, so a copy made read-only stays read-only), the
// file system is not read-only, and the file does not belong to the installed package.
bool can_replace_executable(const std::filesystem::path& executable,
                            const std::filesystem::path& package_database = kPackageDatabase);

}  // namespace kivora::update
