/*
 * Creates an executable in a fresh folder, sets the permissions of both and checks whether the
 * copy counts as replaceable. Taking write permission from either one is enough for a no.
 */
#include "update/replaceable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace kivora::update {
namespace {

namespace fs = std::filesystem;

TEST(UpdateReplaceable, OnlyACopyWhoseFileAndFolderAreWritableUpdatesItself) {
  struct Install {
    const char* name;
    fs::perms folder;
    fs::perms file;
    bool replaceable;
  };
  const Install cases[] = {
      {"a per-user copy", fs::perms(0755), fs::perms(0755), true},
      {"a folder made read-only", fs::perms(0555), fs::perms(0755), false},
      {"an executable made read-only", fs::perms(0755), fs::perms(0555), false},
  };
  for (const auto& install : cases) {
    TempDir temp;
    const fs::path folder = temp.path() / "bin";
    const fs::path executable = folder / "kivora";
    fs::create_directories(folder);
    std::ofstream(executable) << "program";
    fs::permissions(executable, install.file);
    // The folder is closed last, because creating the file in it needs write permission.
    fs::permissions(folder, install.folder);
    EXPECT_EQ(can_replace_executable(executable), install.replaceable) << install.name;
    // Reopened so that the folder's contents can be removed again.
    fs::permissions(folder, fs::perms(0755));
  }
}

}  // namespace
}  // namespace kivora::update
