#pragma once
// Secrets in one JSON file that only the user can read or write (mode 0600), for systems where
// no Secret Service answers.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace kivora {

class SecretFile {
 public:
  explicit SecretFile(std::filesystem::path path);

  // Every entry: a value, or nothing for a secret deleted while the file was in use (forget).
  Result<std::map<std::string, std::optional<std::string>>> values();
  Result<std::optional<std::string>> get(const std::string& name);
  Result<Done> set(const std::string& name, const std::string& value);
  Result<Done> remove(const std::string& name);
  // Deletes the value but keeps a mark that it was deleted, so that a copy another store still
  // holds can be deleted there too.
  Result<Done> forget(const std::string& name);

 private:
  Result<nlohmann::json> load() const;
  Result<Done> save(const nlohmann::json& values) const;

  std::filesystem::path path_;
};

}  // namespace kivora
