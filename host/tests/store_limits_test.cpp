// The store against what is put in its folder besides documents, against sizes beyond its
// limits, and with two instances changing one list document at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "store/file_store.h"
#include "store/json_list_file.h"
#include "store/regular_file.h"
#include "temp_dir.h"

namespace kivora {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class StoreLimitsTest : public ::testing::Test {
 protected:
  fs::path document(const std::string& name) { return data / "cache" / name; }
  void make_fifo(const std::string& name) {
    fs::create_directories(data / "cache");
    ASSERT_EQ(::mkfifo(document(name).c_str(), 0600), 0);
  }
  // A sparse file of `size` bytes: "[" and spaces as far as the reader gets.
  void make_large(const std::string& name, off_t size) {
    fs::create_directories(data / "cache");
    const int fd = ::open(document(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "[", 1), 1);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }

  TempDir temp;
  fs::path data = temp.path() / "net.kivora.papp";
  FileStore store{[this] { return std::optional(data); }};
};

// Every way the store reads a document, as "ok" or the error text.
std::vector<std::pair<const char*, std::string>> every_read(const FileStore& store, const std::string& name) {
  const auto outcome = [](const auto& result) { return result.ok() ? std::string("ok") : result.error(); };
  return {
      {"read_json", outcome(store.read_json(name))},
      {"keys", outcome(read_list_keys(store, name, "id"))},
      {"find", outcome(find_list_record(store, name, "id", 1))},
      {"prepend", outcome(prepend_to_list(store, name, "[\n  {\n    \"id\": 1\n  }\n]", "any"))},
      {"put last", outcome(put_last_in_list(store, name, "id", "[\n  {\n    \"id\": 1\n  }\n]"))},
  };
}

TEST_F(StoreLimitsTest, OnlyRegularFilesWithinTheSizeLimitAreRead) {
  make_fifo("fifo.json");  // nobody ever writes to it: opening it the usual way would wait for ever
  make_large("large.json", static_cast<off_t>(kMaxDocumentBytes) + 1);
  make_large("at-limit.json", static_cast<off_t>(kMaxDocumentBytes));
  fs::create_directories(document("folder.json"));
  struct Case {
    const char* name;
    const char* error;  // part of every read's error
  };
  const Case cases[] = {
      {"fifo.json", "не обычный файл"},
      {"large.json", "больше допустимых 64 МиБ"},
      {"folder.json", "directory"},
  };
  for (const Case& c : cases) {
    for (const auto& [how, outcome] : every_read(store, c.name)) {
      EXPECT_NE(outcome.find(c.error), std::string::npos) << c.name << ", " << how << ": " << outcome;
    }
  }
  // A document at the limit is read: the list commands find it is not a list.
  EXPECT_TRUE(store.read_json("at-limit.json").ok());
  EXPECT_TRUE(read_list_keys(store, "at-limit.json", "id").ok());
  EXPECT_TRUE(fs::is_fifo(document("fifo.json")));
}

TEST_F(StoreLimitsTest, WritesAndListPayloadsBeyondTheirLimitsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(store.write_json("list.json", "[]").ok());
  const std::string version = read_list_keys(store, "list.json", "id").value()->version;
  const std::string record = "{\n    \"id\": 1,\n    \"pad\": \"" + std::string(kMaxListPayloadBytes, 'x') + "\"\n  }";
  const std::string payload = "[\n  " + record + "\n]";

  const auto prepended = prepend_to_list(store, "list.json", payload, version);
  ASSERT_FALSE(prepended.ok());
  EXPECT_NE(prepended.error().find("larger than 4 MiB"), std::string::npos) << prepended.error();
  const auto put = put_last_in_list(store, "list.json", "id", payload);
  ASSERT_FALSE(put.ok());
  EXPECT_NE(put.error().find("larger than 4 MiB"), std::string::npos) << put.error();
  const auto written = store.write_json("list.json", std::string(kMaxDocumentBytes + 1, ' '));
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().find("64 МиБ"), std::string::npos);
  EXPECT_EQ(store.read_json("list.json").value(), "[]");
}

// Two instances on one data folder (two stores, each with its own descriptors), each putting its
// own records last while the other prepends and puts: every record of both is kept.
TEST_F(StoreLimitsTest, TwoInstancesOnOneFolderLoseNoRecords) {
  ASSERT_TRUE(store.write_json("animes.json", "[]").ok());
  FileStore other{[this] { return std::optional(data); }};
  constexpr int kEach = 150;
  const auto record = [](int id) { return "[\n  {\n    \"id\": " + std::to_string(id) + "\n  }\n]"; };
  const auto put_all = [&](const FileStore& own, int first) {
    for (int id = first; id < first + kEach; ++id) {
      auto put = put_last_in_list(own, "animes.json", "id", record(id));
      EXPECT_TRUE(put.ok() && put.value()) << id;
    }
  };
  const auto prepend_all = [&](const FileStore& own, int first) {
    for (int id = first; id < first + kEach;) {
      auto keys = read_list_keys(own, "animes.json", "id");
      ASSERT_TRUE(keys.ok() && keys.value());
      auto prepended = prepend_to_list(own, "animes.json", record(id), keys.value()->version);
      ASSERT_TRUE(prepended.ok()) << prepended.error();
      if (prepended.value()) ++id;  // a stale version: asked again, as the client does
    }
  };
  std::thread a([&] { put_all(store, 0); });
  std::thread b([&] { put_all(other, 1000); });
  std::thread c([&] { prepend_all(other, 2000); });
  a.join();
  b.join();
  c.join();
  const auto keys = read_list_keys(store, "animes.json", "id");
  ASSERT_TRUE(keys.ok() && keys.value());
  EXPECT_EQ(keys.value()->keys.size(), 3u * kEach);
}

}  // namespace
}  // namespace kivora
