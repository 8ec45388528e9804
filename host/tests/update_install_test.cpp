/*
 * Installs real signed packages over a small script and checks what is left on disk. Stripped
 * copies of the running test program, patched to another version, are packed and signed, then
 * offered with a download file and its hash. A good package must replace the executable and keep
 * its mode. Each refusal must give its expected reason, leave the old bytes alone and leave no
 * temporary file beside them.
 */
#include "update/installer.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/version_note.h"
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

// This test program is an ELF executable for the running machine carrying the version note of
// the tree; the programs in the packages are stripped copies of it with the note and header
// changed.
const std::string& self() {
  // The static local runs strip once per process; later calls reuse the same bytes, so offsets
  // found in them stay valid.
  static const std::string bytes = [] {
    TempDir folder;
    const auto copy = folder.path() / "program";
    // The link is resolved here, in the test process, because inside the command /proc/self/exe
    // would name strip itself.
    EXPECT_TRUE(run("strip -o '" + copy.string() + "' '" + fs::read_symlink("/proc/self/exe").string() + "'"));
    return read_bytes(copy);
  }();
  return bytes;
}

// Where the version note's owner name starts in this program.
size_t note_owner_at() {
  // Searches for the owner name padded with zeros to 8 bytes, then the version and its closing
  // zero. Including the version tells the note from another place where the name alone occurs. The
  // owner name must not exceed 8 characters, or the padding length would wrap around.
  const std::string marker = std::string(kVersionNoteOwner) + std::string(8 - kVersionNoteOwner.size(), '\0') +
                             std::string(KIVORA_VERSION) + '\0';
  const size_t at = self().find(marker);
  EXPECT_NE(at, std::string::npos) << "the test program carries no version note";
  return at;
}

// Patches the version text in place. It starts 8 bytes after the owner name and fills a field of
// kVersionNoteSize bytes. The new text is padded with zeros to that size, so the copy keeps its
// length and no other offset in the ELF file moves. A version longer than the field would be cut.
std::string program_at(const std::string& version) {
  std::string copy = self();
  std::string description = version;
  description.resize(kVersionNoteSize, '\0');
  copy.replace(note_owner_at() + 8, kVersionNoteSize, description);
  return copy;
}

// Gives each test its own folder, key pair and installed script. Tests build a package first, then
// a request from its bytes, because making the request also writes the download file that the
// installer consumes.
class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    write_bytes(installed, old_program);
    // 0750 differs from the usual 0755, so a mode that was reset rather than kept shows up.
    fs::permissions(installed, fs::perms(0750));
  }

  struct Package {
    fs::path file;
    std::string signature;
  };

  // A gzip-compressed tar of `members` (name → content), signed with "file:<its name>".
  Package signed_package(const std::map<std::string, std::string>& members) {
    // The counter gives each package its own stage folder and file name, so members of one never
    // slip into another.
    auto stage = temp.path() / ("stage" + std::to_string(++packages));
    fs::create_directories(stage);
    std::string names;
    for (const auto& [name, content] : members) {
      write_bytes(stage / name, content);
      // Names go to the shell in single quotes and so must not contain one.
      names += " '" + name + "'";
    }
    auto package = temp.path() / ("package" + std::to_string(packages) + ".tar.gz");
    EXPECT_TRUE(run("tar -czf '" + package.string() + "' -C '" + stage.string() + "'" + names));
    return {package, base64(key_pair.sign(package))};
  }

  // What the download would hand over: the package's bytes in a temporary file beside the
  // executable, and their hash.
  InstallRequest request(const std::string& bytes, const std::string& signature, const std::string& url,
                         const std::string& version) {
    // The name is the same on each call, so a file left behind would show up in folder_entries.
    auto downloaded = folder / ".tmp-0123456789abcdef0123456789abcdef";
    write_bytes(downloaded, bytes);
    PrehashState hash;
    // The hash is taken from the bytes as handed over, so a tampered package still agrees with its
    // own hash and only the signature can expose it.
    hash.update(bytes);
    // The fixed 0.5.3 is the running version: 0.6.0 counts as newer, while 0.5.3 and 0.4.0 do not.
    return {parse_public_key(key_pair.configured()).value(),
            installed,
            downloaded,
            hash.finish(),
            signature,
            url,
            version,
            "0.5.3",
            own_elf_identity().value()};
  }

  std::vector<std::string> folder_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }

  // The signature names the package file, so the address must end in that same name.
  static std::string url_of(const Package& package) { return "https://u.kivora.net/p/" + package.file.filename().string(); }

  // Members are built in this order: the key pair and both paths need temp first, and temp is
  // destroyed after them.
  TempDir temp;
  MinisignKeyPair key_pair{temp.path(), "update"};
  fs::path folder = temp.path() / "app" / "bin";
  fs::path installed = folder / "kivora";
  const std::string old_program = "#!/bin/sh\necho 0.5.3\n";
  int packages = 0;
};

TEST_F(UpdateInstall, SignedNewerProgramReplacesTheExecutableKeepingItsMode) {
  const std::string program = program_at("0.6.0");
  // The map sorts NOTES before kivora, so the program is not the first member named to tar.
  auto package = signed_package({{"NOTES", "notes"}, {"kivora", program}});
  auto result = install_package(request(read_bytes(package.file), package.signature, url_of(package), "0.6.0"));
  ASSERT_TRUE(result.ok()) << result.error();
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole executables.
  EXPECT_TRUE(read_bytes(installed) == program);
  struct stat info {};
  ASSERT_EQ(stat(installed.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission and special bits.
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"kivora"});
}

TEST_F(UpdateInstall, EveryFailureLeavesTheOldExecutableByteForByte) {
  auto good = signed_package({{"kivora", program_at("0.6.0")}});
  const std::string good_bytes = read_bytes(good.file);
  std::string tampered = good_bytes;
  tampered[tampered.size() / 2] ^= 0x01;
  auto no_program = signed_package({{"VERSION", "0.6.0\n"}});
  auto empty = signed_package({{"kivora", ""}});
  // The padding makes the text longer than an ELF header, so its size alone can't be the reason
  // for refusal.
  auto text_file = signed_package({{"kivora", "#!/bin/sh\necho 0.6.0\n" + std::string(5000, '#')}});
  std::string other_machine_program = program_at("0.6.0");
  // XOR with a nonzero value always changes the byte, so the result differs from the real machine
  // number on whatever machine the test runs.
  other_machine_program[offsetof(Elf64_Ehdr, e_machine)] ^= 0x7f;
  auto other_machine = signed_package({{"kivora", other_machine_program}});
  std::string unmarked_program = program_at("0.6.0");
  unmarked_program[note_owner_at()] = 'X';
  auto unmarked = signed_package({{"kivora", unmarked_program}});
  auto older = signed_package({{"kivora", program_at("0.4.0")}});
  auto same = signed_package({{"kivora", program_at("0.5.3")}});
  MinisignKeyPair other{temp.path(), "other"};
  // The expected reason ties each refusal to its own cause; without it, a row stopped by some
  // other check would still pass.
  struct Case {
    const char* what;
    std::string bytes, signature, url, version;
    const char* reason;  // part of the refusal
  };
  const Case cases[] = {
      {"tampered package", tampered, good.signature, url_of(good), "0.6.0", "не совпадает с пакетом"},
      {"truncated package", good_bytes.substr(0, good_bytes.size() / 2), good.signature, url_of(good), "0.6.0",
       "не совпадает с пакетом"},
      {"signed by another key", good_bytes, base64(other.sign(good.file)), url_of(good), "0.6.0", "другим ключом"},
      {"signature not Base64", good_bytes, "***", url_of(good), "0.6.0", "повреждена"},
      {"signed for another file name", good_bytes, good.signature, "https://u.kivora.net/p/kivora_9.9.9.tar.gz",
       "0.6.0", "для другого файла"},
      {"no program in the package", read_bytes(no_program.file), no_program.signature, url_of(no_program), "0.6.0",
       "нет программы"},
      {"empty program", read_bytes(empty.file), empty.signature, url_of(empty), "0.6.0", "пустая программа"},
      {"text file", read_bytes(text_file.file), text_file.signature, url_of(text_file), "0.6.0", "не является"},
      {"other machine", read_bytes(other_machine.file), other_machine.signature, url_of(other_machine), "0.6.0",
       "другой машины"},
      {"no version note", read_bytes(unmarked.file), unmarked.signature, url_of(unmarked), "0.6.0",
       "нет отметки версии"},
      {"offered as another version", good_bytes, good.signature, url_of(good), "9.9.9", "версии 0.6.0, а не 9.9.9"},
      {"older version", read_bytes(older.file), older.signature, url_of(older), "0.4.0", "не новее"},
      {"the running version", read_bytes(same.file), same.signature, url_of(same), "0.5.3", "не новее"},
  };
  for (const auto& c : cases) {
    auto result = install_package(request(c.bytes, c.signature, c.url, c.version));
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_NE(result.error().find(c.reason), std::string::npos) << c.what << ": " << result.error();
    EXPECT_EQ(read_bytes(installed), old_program) << c.what;
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"kivora"}) << c.what;
  }
  // The download lies in the usual folder while the executable's folder does not exist, so this
  // also checks that the download is removed when the target can't be replaced.
  auto gone = request(good_bytes, good.signature, url_of(good), "0.6.0");
  gone.executable = temp.path() / "missing" / "kivora";
  EXPECT_FALSE(install_package(gone).ok());
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"kivora"});
}

}  // namespace
}  // namespace kivora::update
