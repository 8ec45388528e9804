#pragma once
// The session's secrets: kept by the system's secret service when one answers, else by a private
// file, with one warning line when the file is used.
#include <functional>
#include <memory>
#include <ostream>

#include "bridge/dispatcher.h"
#include "secrets/secret_backend.h"

namespace kivora {

class SessionSecrets {
 public:
  using Opener = std::function<std::unique_ptr<SecretBackend>()>;
  // Both stores are opened the first time a secret is needed, not at start-up. `open_service`
  // may give null (no secret service on this system); the file store is used then.
  SessionSecrets(Opener open_service, Opener open_fallback, std::ostream& warnings);

  Result<std::optional<std::string>> get(const std::string& name);
  Result<Done> set(const std::string& name, const std::string& value);
  Result<Done> remove(const std::string& name);

 private:
  template <typename Call>
  auto with_backend(Call call) -> decltype(call(std::declval<SecretBackend&>()));
  SecretBackend& fallback();

  Opener open_service_;
  Opener open_fallback_;
  bool service_opened_ = false;
  std::unique_ptr<SecretBackend> service_;
  std::unique_ptr<SecretBackend> fallback_;
  std::ostream& warnings_;
};

// A secret's name: 1–64 of letters, digits, '.', '_' and '-'.
bool is_secret_name(const std::string& name);

// session.get {name} → text or null; session.set {name, value}; session.delete {name}.
void register_session_operations(bridge::Dispatcher& dispatcher, SessionSecrets& secrets);

}  // namespace kivora
