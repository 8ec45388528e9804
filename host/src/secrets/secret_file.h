#pragma once
// Secrets in one JSON file that only the user can read or write (mode 0600), for systems where
// no Secret Service answers.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "secrets/secret_backend.h"

namespace kivora {

class SecretFile : public SecretBackend {
 public:
  explicit SecretFile(std::filesystem::path path);

  Result<std::optional<std::string>> get(const std::string& name) override;
  Result<Done> set(const std::string& name, const std::string& value) override;
  Result<Done> remove(const std::string& name) override;

 private:
  Result<nlohmann::json> load() const;
  Result<Done> save(const nlohmann::json& values) const;

  std::filesystem::path path_;
};

}  // namespace kivora
