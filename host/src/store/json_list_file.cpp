#include "store/json_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "store/atomic_file.h"
#include "store/json_list_text.h"

namespace kivora {
namespace {

using Json = nlohmann::json;

struct Document {
  std::string text;
  std::string version;
};

std::string version_of(const struct stat& info) {
  char text[128];
  std::snprintf(text, sizeof text, "%llx-%llx-%llx.%lx-%llx.%lx", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_ino), static_cast<unsigned long long>(info.st_mtim.tv_sec),
                info.st_mtim.tv_nsec, static_cast<unsigned long long>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec);
  return text;
}

Result<std::string> version_at(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Result<std::string>::failure(describe_os_error(errno));
  return Result<std::string>::success(version_of(info));
}

// The document's text and the version of that very text.
Result<Document> read_document(const std::filesystem::path& path) {
  using R = Result<Document>;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return R::failure(errno == ENOENT ? "Файл не найден" : describe_os_error(errno));
  Document document;
  struct stat info {};
  int error = ::fstat(fd, &info) == 0 ? 0 : errno;
  if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
  if (error == 0) {
    document.version = version_of(info);
    document.text.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (error == 0) {
      if (done == document.text.size()) document.text.resize(done + 4096 + done / 2);
      const ssize_t got = ::read(fd, document.text.data() + done, document.text.size() - done);
      if (got == 0) break;
      if (got < 0 && errno != EINTR) error = errno;
      if (got > 0) done += static_cast<size_t>(got);
    }
    document.text.resize(done);
  }
  ::close(fd);
  if (error != 0) return R::failure(describe_os_error(error));
  return R::success(std::move(document));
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

// The value of `key` in a record's text; null when the record has none. Throws on text that is
// not JSON.
Json key_of(std::string_view record, const std::string& key) {
  const Json value = Json::parse(record);
  if (!value.is_object()) return nullptr;
  auto member = value.find(key);
  return member == value.end() ? Json(nullptr) : *member;
}

// The records of a list of the written form, each of them JSON.
std::optional<ListItems> parse_written(std::string_view text) {
  auto list = split_json_list(text);
  if (!list || !list->written_form) return std::nullopt;
  for (auto record : list->items) {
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
  try {
    for (auto record : list->items) answer.keys.push_back(key_of(record, key));
  } catch (const Json::exception&) {
    return R::success(std::nullopt);
  }
  return R::success(std::move(answer));
}

Result<std::optional<std::string>> find_list_record(const FileStore& store, const std::string& filename,
                                                    const std::string& key, const Json& value) {
  using R = Result<std::optional<std::string>>;
  auto document = read_named(store, filename);
  if (!document.ok()) return R::failure(document.error());
  auto list = split_json_list(document.value().text);
  if (!list) return R::failure("the document is not a JSON list");
  try {
    for (auto record : list->items) {
      if (key_of(record, key) == value) return R::success(std::string(record));
    }
  } catch (const Json::exception& e) {
    return R::failure(e.what());
  }
  return R::success(std::nullopt);
}

Result<std::optional<std::string>> prepend_to_list(const FileStore& store, const std::string& filename,
                                                   const std::string& front, const std::string& expected) {
  using R = Result<std::optional<std::string>>;
  if (!parse_written(front)) return R::failure("the records are not a JSON list as the document holds them");
  auto document = read_named(store, filename);
  if (!document.ok()) return R::failure(document.error());
  if (document.value().version != expected) return R::success(std::nullopt);
  if (front == "[]") return R::success(document.value().version);
  auto version = write_named(store, filename, prepend_json_list(document.value().text, front));
  if (!version.ok()) return R::failure(version.error());
  return R::success(version.value());
}

Result<std::optional<PutLast>> put_last_in_list(const FileStore& store, const std::string& filename,
                                                const std::string& key, const std::string& records) {
  using R = Result<std::optional<PutLast>>;
  auto added = parse_written(records);
  if (!added) return R::failure("the records are not a JSON list as the document holds them");
  auto document = read_named(store, filename);
  if (!document.ok()) return R::failure(document.error());
  auto list = split_json_list(document.value().text);
  if (!list || !list->written_form) return R::success(std::nullopt);
  std::vector<Json> replaced;
  for (auto record : added->items) replaced.push_back(key_of(record, key));
  std::vector<std::string_view> kept;
  try {
    for (auto record : list->items) {
      const Json own = key_of(record, key);
      if (own.is_null() || std::find(replaced.begin(), replaced.end(), own) == replaced.end()) kept.push_back(record);
    }
  } catch (const Json::exception&) {
    return R::success(std::nullopt);
  }
  kept.insert(kept.end(), added->items.begin(), added->items.end());
  auto version = write_named(store, filename, join_json_list(kept));
  if (!version.ok()) return R::failure(version.error());
  return R::success(PutLast{document.value().version, version.value()});
}

}  // namespace kivora
