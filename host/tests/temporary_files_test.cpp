/*
 * Checks the removal of temporary files that an ended process left behind. Near misses of the name
 * form are laid beside real leftovers, then the sweep's count and the surviving entries are
 * compared. The second test adds the choice of folders: the data folder, its cache and the folder
 * of the executable are swept, their neighbours are not.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "minisign_tool.h"
#include "store/atomic_file.h"
#include "store/leftover_sweep.h"
#include "temp_dir.h"

namespace kivora {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryFiles, OnlyFilesOfTheExactFormAreRemovedAtStart) {
  TempDir temp;
  const std::string left = ".tmp-0123456789abcdef0123456789abcdef";
  // The form is ".tmp-" followed by exactly 32 lowercase hexadecimal digits and nothing else. Each
  // of the longer names here breaks it in one way.
  const std::set<std::string> kept = {
      "kivora",
      "local-storage.json",
      ".tmp-0123456789abcdef0123456789abcde",    // one digit short
      ".tmp-0123456789abcdef0123456789abcdef0",  // one digit more
      ".tmp-0123456789ABCDEF0123456789ABCDEF",   // not the form written
      ".tmp-0123456789abcdef0123456789abcdeg",
      "x.tmp-0123456789abcdef0123456789abcdef",
      ".tmp-0123456789abcdef0123456789abcdef.json",
  };
  for (const auto& name : kept) kivora::testing::write_bytes(temp.path() / name, "keep");
  kivora::testing::write_bytes(temp.path() / left, "left by an ended process");
  // A finished atomic write leaves only its target; a temporary file still lying there would raise
  // the count below to 3.
  auto written = write_file_atomically(temp.path() / "users.json", "[]", 0600);
  ASSERT_TRUE(written.ok()) << written.error();
  // Made by the real function rather than spelled out, so the names it creates and the names the
  // sweep recognises cannot drift apart.
  auto unfinished = create_temporary_file(temp.path(), 0600);
  ASSERT_TRUE(unfinished.ok());
  EXPECT_TRUE(is_temporary_file_name(unfinished.value().path.filename().string()));
  ::close(unfinished.value().fd);
  // A folder whose name has the exact form stays, because only files are removed.
  fs::create_directory(temp.path() / ".tmp-ffffffffffffffffffffffffffffffff");

  // The two are the handwritten leftover and the unfinished file.
  EXPECT_EQ(remove_temporary_files(temp.path()), 2);
  std::set<std::string> remaining;
  for (const auto& entry : fs::directory_iterator(temp.path())) remaining.insert(entry.path().filename());
  std::set<std::string> expected = kept;
  expected.insert({"users.json", ".tmp-ffffffffffffffffffffffffffffffff"});
  EXPECT_EQ(remaining, expected);
  // A missing folder counts as nothing to remove, not as an error.
  EXPECT_EQ(remove_temporary_files(temp.path() / "missing"), 0);
}

TEST(TemporaryFiles, TheStartSweepCoversTheDataAndCacheFoldersAndTheExecutablesOwn) {
  TempDir temp;
  const fs::path data = temp.path() / "data", program = temp.path() / "opt" / "kivora";
  const std::string left = ".tmp-0123456789abcdef0123456789abcdef";
  struct Case {
    fs::path file;
    bool swept;
  };
  // The webview folder lies inside the data folder, so a sweep that descended into every subfolder
  // would fail here. The last case does the same for the level above.
  const Case cases[] = {
      {data / left, true},
      {data / "cache" / left, true},  // a store write of a document, a titles-cache copy among them
      {program.parent_path() / left, true},
      {data / "cache" / ".tmp-0123456789abcdef0123456789abcdeF", false},
      {data / "cache" / "animes.json", false},
      {data / "webview" / left, false},  // the web view's own folder is not ours to sweep
      {temp.path() / left, false},
  };
  for (const auto& c : cases) {
    fs::create_directories(c.file.parent_path());
    kivora::testing::write_bytes(c.file, "x");
  }
  std::ostringstream log;
  // One file from each of the three swept folders.
  EXPECT_EQ(sweep_temporary_files(folders_with_temporary_files(data, program), log), 3);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), !c.swept) << c.file;
  // The log has to name a folder in which something was removed.
  EXPECT_NE(log.str().find((data / "cache").string()), std::string::npos) << log.str();
}

}  // namespace
}  // namespace kivora
