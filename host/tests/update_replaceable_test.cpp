#include "update/replaceable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace kivora::update {
namespace {

namespace fs = std::filesystem;

struct Install {
  const char* name;
  fs::perms folder;
  fs::perms file;
  const char* listed;  // the path the package database names, if any ("@" stands for the executable)
  bool replaceable;
};

TEST(UpdateReplaceable, OnlyACopyTheViewerMayRewriteAndNoPackageOwnsUpdatesItself) {
  const Install cases[] = {
      {"a per-user copy", fs::perms(0755), fs::perms(0755), nullptr, true},
      {"a folder made read-only", fs::perms(0555), fs::perms(0755), nullptr, false},
      {"an executable made read-only", fs::perms(0755), fs::perms(0555), nullptr, false},
      {"a package-manager install", fs::perms(0755), fs::perms(0755), "@", false},
      {"another file of the package", fs::perms(0755), fs::perms(0755), "/usr/bin/kivora", true},
  };
  for (const auto& install : cases) {
    TempDir temp;
    const fs::path folder = temp.path() / "bin";
    const fs::path executable = folder / "kivora";
    const fs::path database = temp.path() / "dpkg-info";
    fs::create_directories(folder);
    fs::create_directories(database);
    std::ofstream(executable) << "program";
    if (install.listed != nullptr) {
      const std::string listed = std::string(install.listed) == "@" ? executable.string() : install.listed;
      std::ofstream(database / "kivora.list") << "/.\n/usr\n" << folder.string() << "\n" << listed << "\n";
    }
    fs::permissions(executable, install.file);
    fs::permissions(folder, install.folder);
    EXPECT_EQ(can_replace_executable(executable, database), install.replaceable) << install.name;
    fs::permissions(folder, fs::perms(0755));
  }
}

}  // namespace
}  // namespace kivora::update
