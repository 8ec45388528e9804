#pragma once
// Somewhere to keep the session's secret values by name.
#include <optional>
#include <string>

#include "app/result.h"

namespace kivora {

class SecretBackend {
 public:
  virtual ~SecretBackend() = default;
  virtual Result<std::optional<std::string>> get(const std::string& name) = 0;
  virtual Result<Done> set(const std::string& name, const std::string& value) = 0;
  virtual Result<Done> remove(const std::string& name) = 0;
};

}  // namespace kivora
