#include "update/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "minisign_tool.h"
#include "temp_dir.h"

namespace kivora::update {
namespace {

using kivora::testing::base64;
using kivora::testing::MinisignKeyPair;
using kivora::testing::read_bytes;
using kivora::testing::run;
using kivora::testing::write_bytes;

namespace fs = std::filesystem;

class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp.path() / "app" / "bin");
    write_bytes(installed, old_program);
    fs::permissions(installed, fs::perms(0755));
  }

  // A gzip-compressed tar of `members` (name → content) and its Base64 signature.
  std::pair<std::string, std::string> signed_package(const std::map<std::string, std::string>& members) {
    auto stage = temp.path() / ("stage" + std::to_string(++packages));
    fs::create_directories(stage);
    std::string names;
    for (const auto& [name, content] : members) {
      write_bytes(stage / name, content);
      names += " '" + name + "'";
    }
    auto package = temp.path() / ("package" + std::to_string(packages) + ".tar.gz");
    EXPECT_TRUE(run("tar -czf '" + package.string() + "' -C '" + stage.string() + "'" + names));
    return {read_bytes(package), base64(key_pair.sign(package))};
  }

  PublicKey key() const { return parse_public_key(key_pair.configured()).value(); }

  std::vector<std::string> folder_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(installed.parent_path())) names.push_back(entry.path().filename());
    return names;
  }

  TempDir temp;
  MinisignKeyPair key_pair{temp.path(), "update"};
  fs::path installed = temp.path() / "app" / "bin" / "kivora";
  const std::string old_program = "#!/bin/sh\necho 0.5.3\n";
  const std::string new_program = std::string("\x7f" "ELF new program 0.6.0\n") + std::string(100000, 'x');
  int packages = 0;
};

TEST_F(UpdateInstall, SignedPackageReplacesTheExecutable) {
  auto [package, signature] = signed_package({{"NOTES", "notes"}, {"kivora", new_program}});
  auto installed_result = install_package(key(), installed, package, signature);
  ASSERT_TRUE(installed_result.ok()) << installed_result.error();
  EXPECT_EQ(read_bytes(installed), new_program);
  struct stat info {};
  ASSERT_EQ(stat(installed.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"kivora"});
}

TEST_F(UpdateInstall, EveryFailureLeavesTheOldExecutableByteForByte) {
  auto [package, signature] = signed_package({{"kivora", new_program}});
  auto [no_program, no_program_signature] = signed_package({{"VERSION", "0.6.0\n"}});
  auto [empty, empty_signature] = signed_package({{"kivora", ""}});
  std::string tampered = package;
  tampered[tampered.size() / 2] ^= 0x01;
  MinisignKeyPair other{temp.path(), "other"};
  auto package_file = temp.path() / "package1.tar.gz";
  struct Case {
    const char* what;
    std::string package, signature;
    fs::path target;
  };
  const Case cases[] = {
      {"tampered package", tampered, signature, installed},
      {"truncated package", package.substr(0, package.size() / 2), signature, installed},
      {"signed by another key", package, base64(other.sign(package_file)), installed},
      {"signature not Base64", package, "***", installed},
      {"no program in the package", no_program, no_program_signature, installed},
      {"empty program", empty, empty_signature, installed},
      {"folder gone", package, signature, temp.path() / "missing" / "kivora"},
  };
  for (const auto& c : cases) {
    auto result = install_package(key(), c.target, c.package, c.signature);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_FALSE(result.error().empty()) << c.what;
    EXPECT_EQ(read_bytes(installed), old_program) << c.what;
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"kivora"}) << c.what;
  }
}

}  // namespace
}  // namespace kivora::update
