/*
 * Each row of a table builds a small install tree in a fresh temporary folder, sets its
 * permissions and checks which kind is reported for the executable. A package mark decides the
 * kind whatever the permissions are. Without the mark, both the folder and the file must be
 * writable for a self-updating copy.
 */
#include "update/install_kind.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace kivora::update {
namespace {

namespace fs = std::filesystem;

TEST(UpdateInstallKind, ComesFromHowTheCopyWasInstalledNotFromWritePermission) {
  struct Install {
    const char* name;
    bool package_mark;
    fs::perms folder;
    fs::perms file;
    InstallKind kind;
  };
  const Install cases[] = {
      // The package's files are writable by whoever runs it as root: the mark still decides.
      {"owned by the package manager, writable", true, fs::perms(0755), fs::perms(0755), InstallKind::kPackageManager},
      {"owned by the package manager, read-only", true, fs::perms(0555), fs::perms(0555), InstallKind::kPackageManager},
      {"a writable per-user copy", false, fs::perms(0755), fs::perms(0755), InstallKind::kSelfUpdating},
      {"a copy in a read-only folder", false, fs::perms(0555), fs::perms(0755), InstallKind::kReadOnly},
      {"a read-only executable", false, fs::perms(0755), fs::perms(0555), InstallKind::kReadOnly},
  };
  for (const auto& install : cases) {
    TempDir temp;
    const fs::path folder = temp.path() / "bin";
    const fs::path executable = folder / "kivora";
    fs::create_directories(folder);
    std::ofstream(executable) << "program";
    if (install.package_mark) {
      // The mark's path is taken from the folder above bin, so temp stands in for the install
      // root.
      fs::create_directories((temp.path() / kPackageMark).parent_path());
      std::ofstream(temp.path() / kPackageMark) << "dpkg\n";
    }
    fs::permissions(executable, install.file);
    fs::permissions(folder, install.folder);
    EXPECT_EQ(install_kind(executable), install.kind) << install.name;
    // An ordinary user can't remove entries from a 0555 folder, so write permission returns before
    // temp goes out of scope.
    fs::permissions(folder, fs::perms(0755));
  }
}

}  // namespace
}  // namespace kivora::update
