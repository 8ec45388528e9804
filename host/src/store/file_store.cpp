/*
 * Maps a client's file name to a path in the cache folder and reads or writes the document there.
 * read_json and write_json both begin with get_file_path, which refuses anything but a single
 * plain name and creates the folder when it is missing. Failures travel back as text in the
 * Result.
 */
#include "store/file_store.h"

#include <sys/stat.h>

#include <system_error>

#include "store/atomic_file.h"
#include "store/regular_file.h"
#include "store/utf8.h"

namespace kivora {
namespace {

std::string describe(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

// Creates the folder and every missing one above it with 0777 before the creation mask.
bool make_folders(const std::filesystem::path& folder, std::error_code& error) {
  // The return value is false for a folder that already exists, so the error code decides instead.
  std::filesystem::create_directories(folder, error);
  return !error;
}

}  // namespace

std::filesystem::path cache_folder_of(const std::filesystem::path& data_dir) { return data_dir / "cache"; }

bool is_plain_file_name(const std::string& filename) {
  if (filename.empty() || filename == "." || filename == "..") return false;
  // The explicit length 3 keeps the NUL in the set; without it the string would end after the
  // backslash.
  return filename.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

FileStore::FileStore(DataDirProvider data_dir) : data_dir_(std::move(data_dir)) {}

Result<std::filesystem::path> FileStore::get_file_path(const std::string& filename) const {
  using R = Result<std::filesystem::path>;
  if (!is_plain_file_name(filename)) return R::failure("Недопустимое имя файла");
  // Asked anew on each call, so a folder that could not be determined once may be found later.
  auto data_dir = data_dir_();
  if (!data_dir) return R::failure("Не удалось получить путь к AppData");
  const auto cache = cache_folder_of(*data_dir);
  std::error_code error;
  if (!make_folders(cache, error)) return R::failure("Не удалось создать папку cache");
  return R::success(cache / filename);
}

Result<std::string> FileStore::read_json(const std::string& filename) const {
  using R = Result<std::string>;
  auto path = get_file_path(filename);
  if (!path.ok()) return R::failure(path.error());
  std::error_code error;
  // A failed check gives the same answer as a missing file.
  if (!std::filesystem::exists(path.value(), error) || error) return R::failure("Файл не найден");
  auto file = RegularFile::open(path.value());
  if (!file.ok()) return R::failure(file.error());
  auto content = file.value().read_all();
  if (!content.ok()) return content;
  if (!is_valid_utf8(content.value())) return R::failure("stream did not contain valid UTF-8");
  return content;
}

Result<Done> FileStore::write_json(const std::string& filename, const std::string& data) const {
  using R = Result<Done>;
  auto path = get_file_path(filename);
  if (!path.ok()) return R::failure(path.error());
  // A document of exactly the limit is accepted; a larger one is refused before the old content is
  // touched.
  if (data.size() > kMaxDocumentBytes) return R::failure(too_large(kMaxDocumentBytes));
  std::error_code error;
  if (!make_folders(path.value().parent_path(), error)) return R::failure(describe(error));
  return write_file_atomically(path.value(), data, kFileMode);
}

}  // namespace kivora
