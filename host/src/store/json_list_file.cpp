/*
 * Reads and changes JSON list documents, handling records as slices of the text. A version string
 * made from the file's metadata stands for the document's state. The readers take no lock;
 * prepend_to_list and put_last_in_list check their payload, take the folder lock, compare
 * versions, replace the file and answer its new version. An empty optional tells the caller of a
 * case that is not a failure, such as a text not in the written form, an outdated version or a
 * record not found.
 */
#include "store/json_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "store/atomic_file.h"
#include "store/folder_lock.h"
#include "store/regular_file.h"
#include "store/json_list_text.h"
#include "store/record_key.h"

namespace kivora {
namespace {

using Json = nlohmann::json;

struct Document {
  std::string text;
  std::string version;
};

std::string version_of(const struct stat& info) {
  char text[128];
  // Size, inode, modification and change time in hexadecimal: 10 bytes, inode 255, modified at 16
  // s + 1 ns and changed at 17 s + 2 ns give "a-ff-10.1-11.2". With 64-bit fields the longest text
  // still fits the buffer.
  std::snprintf(text, sizeof text, "%llx-%llx-%llx.%lx-%llx.%lx", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_ino), static_cast<unsigned long long>(info.st_mtim.tv_sec),
                info.st_mtim.tv_nsec, static_cast<unsigned long long>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec);
  return text;
}

Result<std::string> version_at(const std::filesystem::path& path) {
  struct stat info {};
  // Asks by path, so the answer is about whichever file bears the name now, perhaps not one opened
  // earlier.
  if (::stat(path.c_str(), &info) != 0) return Result<std::string>::failure(describe_os_error(errno));
  return Result<std::string>::success(version_of(info));
}

// A document open for reading, with its version.
struct OpenDocument {
  RegularFile file;
  std::string version;
};

Result<OpenDocument> open_document(const std::filesystem::path& path) {
  auto file = RegularFile::open(path);
  if (!file.ok()) return Result<OpenDocument>::failure(file.error());
  std::string version = version_of(file.value().info());
  return Result<OpenDocument>::success(OpenDocument{std::move(file).value(), std::move(version)});
}

// The document's text and the version of that very text.
Result<Document> read_document(const std::filesystem::path& path) {
  using R = Result<Document>;
  auto open = open_document(path);
  if (!open.ok()) return R::failure(open.error());
  auto text = open.value().file.read_all();
  if (!text.ok()) return R::failure(text.error());
  // The version was taken at opening and is not looked up by path again, so a rename during the
  // read cannot pair the old text with the new file's version.
  return R::success(Document{std::move(text).value(), open.value().version});
}

// Records the page hands over for one change: a few titles, never the whole document.
Result<Done> check_payload(const std::string& records) {
  // A payload of exactly the limit passes; the shift by 20 turns bytes into MiB for the message.
  if (records.size() <= kMaxListPayloadBytes) return Result<Done>::success({});
  return Result<Done>::failure("the records are larger than " + std::to_string(kMaxListPayloadBytes >> 20) +
                               " MiB");
}

Result<Document> read_named(const FileStore& store, const std::string& filename) {
  auto path = store.get_file_path(filename);
  if (!path.ok()) return Result<Document>::failure(path.error());
  return read_document(path.value());
}

Result<std::string> write_named(const FileStore& store, const std::string& filename, const std::string& text) {
  if (auto written = store.write_json(filename, text); !written.ok()) {
    return Result<std::string>::failure(written.error());
  }
  auto path = store.get_file_path(filename);
  return path.ok() ? version_at(path.value()) : Result<std::string>::failure(path.error());
}

// The records of a list of the written form, each of them JSON.
std::optional<ListItems> parse_written(std::string_view text) {
  // The items are slices of `text`, which must outlive the returned list.
  auto list = split_json_list(text);
  if (!list || !list->written_form) return std::nullopt;
  for (auto record : list->items) {
    // accept checks the syntax without building a value.
    if (!Json::accept(record)) return std::nullopt;
  }
  return list;
}

}  // namespace

Result<std::optional<ListKeys>> read_list_keys(const FileStore& store, const std::string& filename,
                                               const std::string& key) {
  using R = Result<std::optional<ListKeys>>;
  auto document = read_named(store, filename);
  if (!document.ok()) return R::failure(document.error());
  auto list = split_json_list(document.value().text);
  if (!list || !list->written_form) return R::success(std::nullopt);
  ListKeys answer{Json::array(), document.value().version};
  for (auto record : list->items) {
    auto value = record_key(record, key);
    // Keys are answered one for each record, in document order; leaving one out would shift the
    // rest, so a single unreadable record withdraws the whole answer.
    if (!value) return R::success(std::nullopt);
    answer.keys.push_back(std::move(*value));
  }
  return R::success(std::move(answer));
}

Result<std::optional<std::string>> find_list_record(const FileStore& store, const std::string& filename,
                                                    const std::string& key, const Json& value) {
  using R = Result<std::optional<std::string>>;
  auto document = read_named(store, filename);
  if (!document.ok()) return R::failure(document.error());
  auto list = split_json_list(document.value().text);
  // The written form is not required here, since nothing is rewritten: another layout of a JSON
  // list can be searched too.
  if (!list) return R::failure("the document is not a JSON list");
  for (auto record : list->items) {
    auto own = record_key(record, key);
    if (!own) return R::failure("the document holds a record that is not JSON");
    // The first match in document order wins, and the search ends. The record is copied because
    // its slice dies with the document.
    if (*own == value) return R::success(std::string(record));
  }
  return R::success(std::nullopt);
}

Result<std::optional<std::string>> prepend_to_list(const FileStore& store, const std::string& filename,
                                                   const std::string& front, const std::string& expected) {
  using R = Result<std::optional<std::string>>;
  // The payload is checked before the lock is taken, so a bad request does not hold up other
  // instances.
  if (auto payload = check_payload(front); !payload.ok()) return R::failure(payload.error());
  if (!parse_written(front)) return R::failure("the records are not a JSON list as the document holds them");
  auto path = store.get_file_path(filename);
  if (!path.ok()) return R::failure(path.error());
  // From the version check to the rename, no other instance changes a list document.
  auto lock = FolderLock::take(path.value().parent_path());
  if (!lock.ok()) return R::failure(lock.error());
  // The document is copied by the kernel, never read here: with years of records it is large.
  auto document = open_document(path.value());
  if (!document.ok()) return R::failure(document.error());
  const OpenDocument& old = document.value();
  // The version compared is that of the descriptor copied from below, so the check and the copy
  // concern the same file. A mismatch writes nothing.
  if (old.version != expected) return R::success(std::nullopt);
  // Without this exit the cut below would leave nothing of "[]" but a comma, and the document
  // would no longer be JSON.
  if (front == "[]") return R::success(old.version);
  const auto old_size = static_cast<std::uint64_t>(old.file.info().st_size);
  // The sum is slightly more than the result: two lists of 7 bytes, as in the example below, make
  // 12 bytes, not 14.
  if (old_size + front.size() > kMaxDocumentBytes) return R::failure(too_large(kMaxDocumentBytes));
  // "[\n  A\n]" before "[\n  B\n]" gives "[\n  A,\n  B\n]": the old text but its "[" follows; before
  // "[]" the new records are the whole list.
  const std::string head = front.substr(0, front.size() - 2) + ",";
  // Offset 1 skips the old "[". The old text is not examined: size 2 stands for "[]", and the
  // written form rests on the caller having got the version from a function that checked or kept
  // it.
  auto written = old_size == 2 ? write_file_atomically(path.value(), front, FileStore::kFileMode)
                               : write_file_atomically(path.value(), head, old.file.fd(), 1, FileStore::kFileMode);
  if (!written.ok()) return R::failure(written.error());
  // The rename put another file under the name, so the version has to be taken again.
  auto version = version_at(path.value());
  if (!version.ok()) return R::failure(version.error());
  return R::success(version.value());
}

Result<std::optional<PutLast>> put_last_in_list(const FileStore& store, const std::string& filename,
                                                const std::string& key, const std::string& records) {
  using R = Result<std::optional<PutLast>>;
  if (auto payload = check_payload(records); !payload.ok()) return R::failure(payload.error());
  auto added = parse_written(records);
  if (!added) return R::failure("the records are not a JSON list as the document holds them");
  auto path = store.get_file_path(filename);
  if (!path.ok()) return R::failure(path.error());
  // Held until the function returns, so the read, the comparison and the write form one step for
  // other holders of this lock.
  auto lock = FolderLock::take(path.value().parent_path());
  if (!lock.ok()) return R::failure(lock.error());
  auto document = read_document(path.value());
  if (!document.ok()) return R::failure(document.error());
  auto list = split_json_list(document.value().text);
  if (!list || !list->written_form) return R::success(std::nullopt);
  std::vector<Json> replaced;
  // value() relies on parse_written having accepted each of these records as JSON.
  for (auto record : added->items) replaced.push_back(record_key(record, key).value());
  std::vector<std::string_view> kept;
  for (auto record : list->items) {
    const auto own = record_key(record, key);
    if (!own) return R::success(std::nullopt);
    // With keys 1, 2, 3 in the document and 2 added, 1 and 3 stay and the new 2 comes last. A
    // record whose key is null stays even if an added one has null too, so such records do not
    // replace each other.
    if (own->is_null() || std::find(replaced.begin(), replaced.end(), *own) == replaced.end()) kept.push_back(record);
  }
  // Added records keep their order, and two of them with the same key both go in.
  kept.insert(kept.end(), added->items.begin(), added->items.end());
  // A whole write (write_json takes no lock) that came after the read would be lost: the
  // document must still be the one read.
  auto current = version_at(path.value());
  if (!current.ok()) return R::failure(current.error());
  if (current.value() != document.value().version) return R::failure("the document changed while it was being read");
  // `kept` holds slices of the document's text and of `records`; both must live until they are
  // joined here. write_json applies the size limit to the joined text.
  auto version = write_named(store, filename, join_json_list(kept));
  if (!version.ok()) return R::failure(version.error());
  return R::success(PutLast{document.value().version, version.value()});
}

}  // namespace kivora
