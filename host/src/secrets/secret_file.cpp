/*
 * Keeps named secrets as one JSON object on disk. Nothing is cached: a read loads the whole file,
 * and a change loads it, edits a copy and saves everything, so changes must run one after another.
 * A string is a live value and a null marks a forgotten one.
 */
#include "secrets/secret_file.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "store/atomic_file.h"

namespace kivora {

SecretFile::SecretFile(std::filesystem::path path) : path_(std::move(path)) {}

Result<nlohmann::json> SecretFile::load() const {
  using R = Result<nlohmann::json>;
  std::error_code error;
  // A missing file counts as empty, so the first set can create it.
  if (!std::filesystem::exists(path_, error)) return R::success(nlohmann::json::object());
  std::ifstream file(path_, std::ios::binary);
  if (!file) return R::failure("cannot read the secrets file");
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions off, bad text gives a discarded value, which is not an object and so ends as
  // an empty one below.
  auto values = nlohmann::json::parse(text.str(), nullptr, false);
  // A damaged file holds nothing usable; the next write replaces it.
  return R::success(values.is_object() ? values : nlohmann::json::object());
}

Result<Done> SecretFile::save(const nlohmann::json& values) const {
  std::error_code error;
  std::filesystem::create_directories(path_.parent_path(), error);
  if (error) return Result<Done>::failure(error.message());
  auto written = write_file_atomically(path_, values.dump(), 0600);
  if (written.ok()) ::chmod(path_.c_str(), 0600);
  return written;
}

// Entries that are neither a string nor null are left out.
Result<std::map<std::string, std::optional<std::string>>> SecretFile::values() {
  using R = Result<std::map<std::string, std::optional<std::string>>>;
  auto values = load();
  if (!values.ok()) return R::failure(values.error());
  std::map<std::string, std::optional<std::string>> found;
  for (const auto& [name, value] : values.value().items()) {
    if (value.is_string()) found.emplace(name, value.get<std::string>());
    if (value.is_null()) found.emplace(name, std::nullopt);
  }
  return R::success(std::move(found));
}

Result<std::optional<std::string>> SecretFile::get(const std::string& name) {
  using R = Result<std::optional<std::string>>;
  auto values = load();
  if (!values.ok()) return R::failure(values.error());
  auto it = values.value().find(name);
  // A null mark reads the same as a missing name here; only values() tells them apart.
  if (it == values.value().end() || !it->is_string()) return R::success(std::nullopt);
  return R::success(it->get<std::string>());
}

Result<Done> SecretFile::set(const std::string& name, const std::string& value) {
  auto values = load();
  if (!values.ok()) return Result<Done>::failure(values.error());
  nlohmann::json updated = values.value();
  updated[name] = value;
  return save(updated);
}

Result<Done> SecretFile::remove(const std::string& name) {
  auto values = load();
  if (!values.ok()) return Result<Done>::failure(values.error());
  nlohmann::json updated = values.value();
  // Nothing was erased, so the file is neither rewritten nor created.
  if (updated.erase(name) == 0) return Result<Done>::success({});
  return save(updated);
}

Result<Done> SecretFile::forget(const std::string& name) {
  auto values = load();
  if (!values.ok()) return Result<Done>::failure(values.error());
  nlohmann::json updated = values.value();
  // Written even for a name the file never held. From {"a":"x"}, forget leaves {"a":null} where
  // remove leaves {}.
  updated[name] = nullptr;
  return save(updated);
}

}  // namespace kivora
