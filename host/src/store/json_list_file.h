#pragma once
// Work on one JSON list document of the file store, as `JSON.stringify(list, null, 2)` writes it,
// without the client reading or writing the whole document: the records' keys, one record by its
// key, records put in front or last. Each answer carries the document's version (its size, inode
// and times, as an opaque text): a writer that names the version it expects learns whether the
// document is still the one it knows. These calls read and write files and may take long with a
// large document: run them away from the UI thread.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "store/file_store.h"

namespace kivora {

// The most a change hands over (the records of a prepend or a put-last).
inline constexpr size_t kMaxListPayloadBytes = size_t{4} << 20;

struct ListKeys {
  nlohmann::json keys;  // the value of `key` in each record, in order; null where a record has none
  std::string version;
};

// Nothing when the document is not a list of the written form.
Result<std::optional<ListKeys>> read_list_keys(const FileStore& store, const std::string& filename,
                                               const std::string& key);

// The text of the first record whose `key` equals `value`, or nothing. The document may be any
// JSON list.
Result<std::optional<std::string>> find_list_record(const FileStore& store, const std::string& filename,
                                                    const std::string& key, const nlohmann::json& value);

// Puts the records of `front` (a list of the written form) before the document's records and
// answers the new version; answers nothing and writes nothing when the document's version is not
// `expected`. An empty `front` writes nothing and answers the version.
Result<std::optional<std::string>> prepend_to_list(const FileStore& store, const std::string& filename,
                                                   const std::string& front, const std::string& expected);

struct PutLast {
  std::string previous;  // the version before
  std::string version;   // the version after
};

// Removes the records whose `key` equals that of a record of `records` (a list of the written
// form) and puts `records` last. Nothing when the document is not a list of the written form.
Result<std::optional<PutLast>> put_last_in_list(const FileStore& store, const std::string& filename,
                                                const std::string& key, const std::string& records);

}  // namespace kivora
