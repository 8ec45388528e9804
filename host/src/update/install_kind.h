#pragma once
// How this copy of the application was installed, which decides who updates it.
#include <filesystem>
#include <string_view>

namespace kivora::update {

enum class InstallKind {
  kPackageManager,  // installed by the system's packages: only they update it, whoever runs it
  kSelfUpdating,    // a copy the viewer put in place (the per-user archive): it updates itself
  kReadOnly,        // a copy nobody here may replace: left alone
};

// The file the Debian package ships under its prefix to mark its install, relative to the
// folder above the executable's (/usr for /usr/bin/kivora).
inline constexpr std::string_view kPackageMark = "share/kivora/installed-by";

// A copy with the package's mark beside it is the package manager's, even for the superuser who
// could write it. Otherwise it updates itself when the executable and its folder are writable;
// for the superuser, a file or folder that nobody may write counts as read-only.
InstallKind install_kind(const std::filesystem::path& executable);

}  // namespace kivora::update
