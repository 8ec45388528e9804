#pragma once
// Somewhere to keep the session's secret values by name that answers later: the desktop's
// secret service lives in another process. Each call answers exactly once.
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"

namespace kivora {

class SecretBackend {
 public:
  using Got = std::function<void(Result<std::optional<std::string>>)>;
  using Finished = std::function<void(Result<Done>)>;

  virtual ~SecretBackend() = default;
  virtual void get(const std::string& name, Got answer) = 0;
  virtual void set(const std::string& name, const std::string& value, Finished answer) = 0;
  virtual void remove(const std::string& name, Finished answer) = 0;
};

}  // namespace kivora
