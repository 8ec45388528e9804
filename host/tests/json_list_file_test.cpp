/*
 * Checks reading and editing a JSON list file by its text, where records keep their exact bytes
 * instead of being parsed and written anew. The fixture stores a text through a FileStore on a
 * temporary folder, the list functions work on it, and the raw file is compared afterwards. A
 * version read with the keys ties the steps together: prepending takes it as a condition and
 * answers with the next one. Results have two layers: an error for a missing file or bad input,
 * and an empty optional when the call declines.
 */
#include "store/json_list_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "store/json_list_text.h"
#include "temp_dir.h"

namespace kivora {
namespace {

using Json = nlohmann::json;

// Records whose text holds what a careless split would cut at: brackets, commas, escaped quotes,
// nested lists and letters outside ASCII.
const std::string kTricky = R"({
    "id": 7,
    "name": "Ветер ], \"над\" [рекой, ✦",
    "tags": [
      "a",
      {
        "b": "}"
      }
    ]
  })";

class JsonListFileTest : public ::testing::Test {
 protected:
  // A failed assertion here leaves only this helper, and the test itself runs on.
  void put(const std::string& text) { ASSERT_TRUE(store.write_json("list.json", text).ok()); }
  // Reads the file directly in binary, past the store, so comparisons see the exact bytes on disk.
  std::string text() {
    std::ifstream file(data / "cache" / "list.json", std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    return read.str();
  }
  // Unwraps the result and then the optional inside it, so it may be called only while the file
  // holds a list in the written form.
  std::string version() { return read_list_keys(store, "list.json", "id").value().value().version; }

  // The order of these members matters: the folder path is built from the temporary folder, and
  // the store's callback reads that path through the fixture.
  TempDir temp;
  std::filesystem::path data = temp.path() / "net.kivora.papp";
  FileStore store{[this] { return std::optional(data); }};
};

TEST_F(JsonListFileTest, ReadsTheKeysOfListsInTheWrittenFormOnly) {
  struct Case {
    std::string name;
    std::string text;
    std::optional<Json> keys;  // nothing: not a list of the written form
  };
  // The written form opens with a bracket, puts each record on a new line after two spaces, and
  // ends with a bracket and no newline. How a record is laid out inside is free. Keys stay aligned
  // with records, so one without a plain key of its own gives null: the nested case yields 6 and
  // three nulls.
  for (const Case& c : std::vector<Case>{
           {"empty", "[]", Json::array()},
           {"records", "[\n  {\n    \"id\": 1\n  },\n  " + kTricky + ",\n  {\n    \"id\": \"ю\"\n  }\n]",
            Json{1, 7, "ю"}},
           {"records without the key", "[\n  {\n    \"name\": 1\n  },\n  3,\n  null\n]", Json{nullptr, nullptr, nullptr}},
           // Only the record's own member counts, and only a plain value.
           {"nested keys", "[\n  {\"x\": {\"id\": 5}, \"id\": 6},\n  {\"x\": {\"id\": 5}},\n  {\"id\": [1]},\n  [\"id\", 2]\n]",
            Json{6, nullptr, nullptr, nullptr}},
           {"compact", R"([{"id":1}])", std::nullopt},
           {"other indentation", "[\n    {\"id\": 1}\n]", std::nullopt},
           {"trailing newline", "[\n  1\n]\n", std::nullopt},
           {"spaced empty", "[ ]", std::nullopt},
           {"not a list", R"({"id": 1})", std::nullopt},
           {"corrupt", "{corrupt", std::nullopt},
           {"cut short", "[\n  {\n    \"id\": 1", std::nullopt},
           {"corrupt record", "[\n  {\"id\": }\n]", std::nullopt},
           {"empty file", "", std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    put(c.text);
    auto answer = read_list_keys(store, "list.json", "id");
    ASSERT_TRUE(answer.ok()) << answer.error();
    // Must stop the test on a mismatch, because the optional is dereferenced below.
    ASSERT_EQ(answer.value().has_value(), c.keys.has_value());
    if (c.keys) {
      EXPECT_EQ(answer.value()->keys, *c.keys);
      EXPECT_FALSE(answer.value()->version.empty());
    }
  }
  // A missing file or a name that leaves the folder is an error, unlike a text of another form,
  // which is a successful empty answer.
  auto missing = read_list_keys(store, "missing.json", "id");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Файл не найден");
  EXPECT_EQ(read_list_keys(store, "../list.json", "id").error(), "Недопустимое имя файла");
}

TEST_F(JsonListFileTest, PrependKeepsTheWrittenFormExactly) {
  struct Case {
    std::string name;
    std::string list;
    std::string front;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {"one before one", "[\n  1\n]", "[\n  2\n]", "[\n  2,\n  1\n]"},
           {"two before two", "[\n  1,\n  2\n]", "[\n  3,\n  4\n]", "[\n  3,\n  4,\n  1,\n  2\n]"},
           {"into an empty list", "[]", "[\n  " + kTricky + "\n]", "[\n  " + kTricky + "\n]"},
           {"before tricky records", "[\n  " + kTricky + "\n]", "[\n  \"ё\"\n]", "[\n  \"ё\",\n  " + kTricky + "\n]"},
       }) {
    SCOPED_TRACE(c.name);
    put(c.list);
    auto answer = prepend_to_list(store, "list.json", c.front, version());
    ASSERT_TRUE(answer.ok()) << answer.error();
    ASSERT_TRUE(answer.value().has_value());
    EXPECT_EQ(text(), c.expected);
    // The answered version equals that of a fresh read, so a caller can use it for its next
    // prepend without reading again.
    EXPECT_EQ(*answer.value(), version());
  }
  // After four rewrites the folder holds one entry, so no temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "cache"), {}), 1);
}

TEST_F(JsonListFileTest, PrependRefusesWithoutWritingWhenTheDocumentIsNotTheExpectedOne) {
  put("[\n  1\n]");
  const std::string known = version();
  // Another writer puts a text of the same length: the version still tells them apart.
  put("[\n  9\n]");
  auto refused = prepend_to_list(store, "list.json", "[\n  2\n]", known);
  ASSERT_TRUE(refused.ok()) << refused.error();
  EXPECT_FALSE(refused.value().has_value());
  EXPECT_EQ(text(), "[\n  9\n]");

  // Nothing to put in front: nothing written, the version answered while it holds.
  const std::string current = version();
  auto nothing = prepend_to_list(store, "list.json", "[]", current);
  ASSERT_TRUE(nothing.ok());
  EXPECT_EQ(nothing.value(), current);
  EXPECT_EQ(version(), current);
  // An outdated version is refused even when there is nothing to add.
  EXPECT_FALSE(prepend_to_list(store, "list.json", "[]", known).value().has_value());

  // The added text must be in the written form too: compact, with a trailing comma, with a corrupt
  // record, or no list at all, it gives an error and not the empty answer of a version mismatch.
  for (const char* front : {"[2]", "[\n  2,\n]", "[\n  {\"id\": }\n]", "2"}) {
    SCOPED_TRACE(front);
    EXPECT_FALSE(prepend_to_list(store, "list.json", front, current).ok());
  }
  EXPECT_EQ(prepend_to_list(store, "missing.json", "[\n  2\n]", current).error(), "Файл не найден");
  EXPECT_EQ(text(), "[\n  9\n]");
}

TEST_F(JsonListFileTest, PutLastReplacesRecordsByKeyAndAppendsThem) {
  put("[\n  {\n    \"id\": 1\n  },\n  " + kTricky + ",\n  3\n]");
  const std::string before = version();
  // Key 7 sits in the middle. The old record is dropped and the new one goes to the end, while the
  // plain 3, which has no key, keeps its place.
  auto answer = put_last_in_list(store, "list.json", "id", "[\n  {\n    \"id\": 7,\n    \"name\": \"новое\"\n  }\n]");
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_TRUE(answer.value().has_value());
  EXPECT_EQ(text(), "[\n  {\n    \"id\": 1\n  },\n  3,\n  {\n    \"id\": 7,\n    \"name\": \"новое\"\n  }\n]");
  // The answer names the version that was replaced, so a caller can tell whether it was the one it
  // knew.
  EXPECT_EQ(answer.value()->previous, before);
  EXPECT_EQ(answer.value()->version, version());

  // A new key is appended; into an empty list too.
  ASSERT_TRUE(put_last_in_list(store, "list.json", "id", "[\n  {\n    \"id\": 2\n  }\n]").ok());
  // The order shows both edits: 1 and the keyless 3 stayed, 7 moved to the end, and then 2 came
  // after it.
  EXPECT_EQ(read_list_keys(store, "list.json", "id").value()->keys, (Json{1, nullptr, 7, 2}));
  put("[]");
  ASSERT_TRUE(put_last_in_list(store, "list.json", "id", "[\n  5\n]").ok());
  EXPECT_EQ(text(), "[\n  5\n]");

  // A document of another form is left to the caller.
  put(R"([{"id":1}])");
  auto other = put_last_in_list(store, "list.json", "id", "[\n  {\n    \"id\": 1\n  }\n]");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(other.value().has_value());
  EXPECT_EQ(text(), R"([{"id":1}])");
  EXPECT_EQ(put_last_in_list(store, "missing.json", "id", "[\n  5\n]").error(), "Файл не найден");
}

TEST_F(JsonListFileTest, FindsARecordByKeyInAnyListForm) {
  put("[\n  {\n    \"id\": 1\n  },\n  " + kTricky + ",\n  {\n    \"id\": \"ключ\"\n  }\n]");
  struct Case {
    Json value;
    std::optional<std::string> record;
  };
  // The match respects the type, so the string "7" does not find the number 7. A hit is the
  // record's text as it stands in the file, with its inner indentation. An absent key is a success
  // without a record.
  for (const Case& c : std::vector<Case>{
           {7, kTricky},
           {"ключ", "{\n    \"id\": \"ключ\"\n  }"},
           {"7", std::nullopt},
           {99, std::nullopt},
       }) {
    SCOPED_TRACE(c.value.dump());
    auto found = find_list_record(store, "list.json", "id", c.value);
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value(), c.record);
  }
  // Lookup accepts the compact form that key reading declines, and still returns the record's own
  // text.
  put(R"([{"id":1},{"id":2,"n":"два"}])");
  EXPECT_EQ(find_list_record(store, "list.json", "id", 2).value(), R"({"id":2,"n":"два"})");
  put("{corrupt");
  // Here a corrupt document is an error, whereas reading its keys gives an empty answer.
  EXPECT_FALSE(find_list_record(store, "list.json", "id", 2).ok());
  EXPECT_EQ(find_list_record(store, "missing.json", "id", 2).error(), "Файл не найден");
}

}  // namespace
}  // namespace kivora
