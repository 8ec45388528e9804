#pragma once
// The session's secrets: kept by the system's secret service when one answers, else by a private
// file, with one warning line when the file is used. Every operation answers later, one after the
// other in the order they were asked; none waits for the secret service on the caller's thread.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "bridge/dispatcher.h"
#include "secrets/secret_backend.h"
#include "secrets/secret_file.h"

namespace kivora {

class SessionSecrets {
 public:
  using Opener = std::function<std::unique_ptr<SecretBackend>()>;
  // The secret service is opened the first time a secret is needed, not at start-up.
  // `open_service` may give null (no secret service on this system); the file is used then.
  SessionSecrets(Opener open_service, SecretFile fallback, std::ostream& warnings);

  void get(const std::string& name, SecretBackend::Got answer);
  void set(const std::string& name, const std::string& value, SecretBackend::Finished answer);
  void remove(const std::string& name, SecretBackend::Finished answer);

 private:
  using Step = std::function<void(std::function<void()> next)>;
  void enqueue(Step step);
  void run_queue();
  SecretBackend* service();
  void use_file_from_now_on();
  void move_into_service(std::map<std::string, std::optional<std::string>> left, std::function<void()> next);

  Opener open_service_;
  bool service_opened_ = false;
  std::unique_ptr<SecretBackend> service_;
  bool use_file_ = false;
  bool file_checked_ = false;
  SecretFile file_;
  std::ostream& warnings_;
  // The values this run has read or written (nothing for a deleted one): they go into the file
  // when the secret service stops answering in the middle of a run.
  std::map<std::string, std::optional<std::string>> held_;
  std::deque<Step> queue_;
  bool busy_ = false;
  bool draining_ = false;
};

// A secret's name: 1–64 of letters, digits, '.', '_' and '-'.
bool is_secret_name(const std::string& name);

// session.get {name} → text or null; session.set {name, value}; session.delete {name}.
void register_session_operations(bridge::Dispatcher& dispatcher, SessionSecrets& secrets);

}  // namespace kivora
