/*
 * Checks that the store keeps each document as an exact, whole file in a cache folder under the
 * data folder, and answers failures with fixed texts. Each test works in its own temporary folder,
 * writes and reads through the store, and often looks at the disk directly to compare bytes, count
 * entries or read permission bits. The last test kills a writing process to see that a document is
 * replaced in one step.
 */
#include "store/file_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace kivora {
namespace {

// Reads past the store, in binary, to see what is really on disk. A missing file gives an empty
// string, the same as an empty one.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class FileStoreTest : public ::testing::Test {
 protected:
  // The order of these members matters: data is built from temp, and the store's callback reads
  // data.
  TempDir temp;
  std::filesystem::path data = temp.path() / "net.kivora.papp";
  FileStore store{[this] { return std::optional(data); }};
};

TEST_F(FileStoreTest, ReadOfUnwrittenNameAnswersNotFoundAndLeavesEmptyCacheFolder) {
  auto result = store.read_json("userinfo.json");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Файл не найден");
  // Even a failed read creates the folder.
  EXPECT_TRUE(std::filesystem::is_directory(data / "cache"));
  EXPECT_TRUE(std::filesystem::is_empty(data / "cache"));
}

TEST_F(FileStoreTest, CyrillicTextRoundTripsByteForByte) {
  const std::string text = "{\n  \"title\": \"Ветер над рекой ✦\"\n}";
  ASSERT_TRUE(store.write_json("animes.json", text).ok());
  EXPECT_EQ(file_bytes(data / "cache" / "animes.json"), text);
  auto read = store.read_json("animes.json");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), text);
}

TEST_F(FileStoreTest, EmptyTextAndShorterRewriteLeaveExactlyTheLastText) {
  ASSERT_TRUE(store.write_json("test.json", "a long first document").ok());
  // Without truncation or replacement, the tail of the longer first text would remain after
  // "short".
  ASSERT_TRUE(store.write_json("test.json", "short").ok());
  EXPECT_EQ(store.read_json("test.json").value(), "short");
  ASSERT_TRUE(store.write_json("test.json", "").ok());
  auto empty = store.read_json("test.json");
  // An empty document is a successful read, unlike a name that was not written.
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), "");
  // No temporary files are left beside the document.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "cache"), {}), 1);
}

TEST_F(FileStoreTest, NamesUpToTheSystemLimitAreWrittenAndRead) {
  for (std::size_t length : {236u, 250u, 255u}) {
    SCOPED_TRACE(length);
    // Five characters are left for ".json", so the whole name has the given length: for 255, 250
    // letters and the ending.
    const std::string name = std::string(length - 5, 'n') + ".json";
    ASSERT_TRUE(store.write_json(name, "{}").ok()) << store.write_json(name, "{}").error();
    EXPECT_EQ(store.read_json(name).value(), "{}");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "cache"), {}), 3);
}

TEST_F(FileStoreTest, RemovedCacheFolderIsCreatedAgain) {
  ASSERT_TRUE(store.write_json("a.json", "1").ok());
  // The folder goes after a successful write, so the store cannot rely on having created it once.
  std::filesystem::remove_all(data / "cache");
  ASSERT_TRUE(store.write_json("b.json", "2").ok());
  EXPECT_EQ(store.read_json("b.json").value(), "2");
}

TEST_F(FileStoreTest, PermissionBitsFollowTheCreationMask) {
  // The mask is shared by the whole process, so the old one is kept to be put back. With 022, a
  // file asked for as 0666 becomes 0644 and a folder asked for as 0777 becomes 0755.
  const mode_t previous = umask(022);
  ASSERT_TRUE(store.write_json("perm.json", "{}").ok());
  umask(previous);
  struct stat file_info {}, folder_info{};
  ASSERT_EQ(stat((data / "cache" / "perm.json").c_str(), &file_info), 0);
  ASSERT_EQ(stat((data / "cache").c_str(), &folder_info), 0);
  EXPECT_EQ(file_info.st_mode & 0777, 0644u);
  EXPECT_EQ(folder_info.st_mode & 0777, 0755u);
}

TEST_F(FileStoreTest, RefusedNamesCreateAndReadNothing) {
  ASSERT_TRUE(store.write_json("outside.json", "secret").ok());
  // The explicit length of 8 keeps the zero byte inside the last name; without it the string would
  // end after "a". The backslash is refused too, although a file name may hold one here.
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "/etc/passwd", "../outside.json", "a/b.json", "a\\b.json",
        std::string("a\0b.json", 8)}) {
    SCOPED_TRACE(name);
    auto write = store.write_json(name, "x");
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error(), "Недопустимое имя файла");
    EXPECT_FALSE(store.read_json(name).ok());
  }
  // Only the document written at the start may be there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "cache"), {}), 1);
}

TEST_F(FileStoreTest, EnvironmentFailuresAnswerTheirTexts) {
  FileStore no_home{[] { return std::optional<std::filesystem::path>(); }};
  EXPECT_EQ(no_home.read_json("a.json").error(), "Не удалось получить путь к AppData");

  std::ofstream(temp.path() / "blocker") << "a file where the folder should be";
  // The data folder is a regular file here, so no folder can be made below it.
  FileStore blocked{[this] { return std::optional(temp.path() / "blocker"); }};
  EXPECT_EQ(blocked.write_json("a.json", "1").error(), "Не удалось создать папку cache");

  // Something exists under this name but is not a readable document, so the answer must differ
  // from a missing file.
  std::filesystem::create_directories(data / "cache" / "folder.json");
  EXPECT_NE(store.read_json("folder.json").error(), "Файл не найден");

  // The byte e9 opens a three-byte UTF-8 sequence that never continues, so the text is invalid.
  std::ofstream(data / "cache" / "latin1.json", std::ios::binary) << "caf\xe9";
  EXPECT_FALSE(store.read_json("latin1.json").ok());
}

// A process killed in the middle of a stream of writes must leave the document whole: either an
// earlier complete text or the last one, never an empty or partial one.
TEST_F(FileStoreTest, DocumentStaysWholeWhenTheWriterIsKilled) {
  // Length and letter both follow from the number: document 100 is 4099 bytes of "w". As 97 and 26
  // share no factor, the pairs repeat only after 2522 documents.
  auto document = [](int i) { return std::string(4096 + i % 97, static_cast<char>('a' + i % 26)); };
  ASSERT_TRUE(store.write_json("local-storage.json", document(0)).ok());
  for (int round = 0; round < 5; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the rest of the test.
      for (int i = 1;; ++i) store.write_json("local-storage.json", document(i));
    }
    // The delay grows from 20 to 48 ms over the rounds, so the kill lands at different points.
    usleep(20000 + round * 7000);
    kill(child, SIGKILL);
    // Waits until the child is really gone, so nothing writes during the read below.
    waitpid(child, nullptr, 0);

    const std::string text = store.read_json("local-storage.json").value();
    bool whole = false;
    for (int i = 0; i < 97 * 26 && !whole; ++i) whole = text == document(i);
    EXPECT_TRUE(whole) << "a partial document of " << text.size() << " bytes";
  }
}

}  // namespace
}  // namespace kivora
