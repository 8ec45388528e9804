// Revealing a file in its folder: only files inside the app's own folders, once ".." and
// symbolic links are resolved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "minisign_tool.h"
#include "opener/folder_scope.h"
#include "temp_dir.h"

namespace kivora {
namespace {

namespace fs = std::filesystem;

// Builds a real folder tree with links leading in and out of it, then compares the path
// resolve_inside returns for each request with the expected one.
TEST(OpenerFolderScope, OnlyFilesInsideTheOwnFoldersAreRevealed) {
  TempDir temp;
  // Expected paths start from the canonical form, because the results are compared as text with
  // fully resolved paths; a temporary folder that is itself reached through a link would otherwise
  // fail every accepted case.
  const fs::path data = fs::canonical(temp.path()) / "net.kivora.papp";
  fs::create_directories(data / "cache");
  // A sibling whose name starts with the own folder's whole name: comparing paths as plain text
  // prefixes would accept the file in it.
  fs::create_directories(temp.path() / "net.kivora.papp-other");
  kivora::testing::write_bytes(data / "cache" / "animes.json", "[]");
  kivora::testing::write_bytes(temp.path() / "net.kivora.papp-other" / "x.json", "{}");
  kivora::testing::write_bytes(temp.path() / "secret.txt", "s");
  fs::create_directory_symlink("/etc", data / "cache" / "etc");
  fs::create_symlink(data / "cache" / "animes.json", data / "cache" / "titles");
  fs::create_symlink(temp.path() / "secret.txt", data / "cache" / "outside");
  // This link lies outside the own folder but leads into it, so a request through it is accepted
  // and comes back as the real path.
  fs::create_directory_symlink(data, temp.path() / "alias");

  const std::string d = data.string();
  struct Case {
    std::string path;
    std::string revealed;  // empty when refused
  };
  const Case cases[] = {
      {d + "/cache/animes.json", d + "/cache/animes.json"},
      {d + "/cache", d + "/cache"},
      {d + "/cache/../cache/./animes.json", d + "/cache/animes.json"},
      {d + "/cache/titles", d + "/cache/animes.json"},  // a link that stays inside
      {(temp.path() / "alias" / "cache" / "animes.json").string(), d + "/cache/animes.json"},
      {d, ""},  // its folder is not ours
      {d + "/", ""},
      {d + "/cache/../../secret.txt", ""},
      {d + "/cache/outside", ""},
      {d + "/cache/etc/passwd", ""},
      {d + "/cache/etc", ""},
      {"/etc", ""},
      {"/etc/passwd", ""},
      {(temp.path() / "net.kivora.papp-other" / "x.json").string(), ""},  // a neighbour sharing the prefix
      {d + "/cache/missing.json", ""},
      {"cache/animes.json", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const auto revealed = resolve_inside(c.path, {data});
    // A refusal is an empty optional and is mapped to "", so one comparison covers both outcomes
    // and also checks where an accepted path resolved to.
    EXPECT_EQ(revealed ? revealed->string() : "", c.revealed) << c.path;
  }
  // The file exists, but the only own folder given does not, so nothing can be inside it.
  EXPECT_FALSE(resolve_inside(d + "/cache/animes.json", {temp.path() / "missing"}));
}

}  // namespace
}  // namespace kivora
