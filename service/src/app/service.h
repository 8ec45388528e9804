#pragma once
// The service's shared state: options, storage, run-time settings and helpers every route uses.

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "auth/tokens.h"
#include "control/faults.h"
#include "control/request_log.h"
#include "db/database.h"
#include "http/types.h"

namespace kivora::service {

class EventsHub;

struct AuthUser {
  std::string id;
  std::string username;
  long long level = 1;
  long long session_id = 0;
};

struct ServiceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Service {
 public:
  explicit Service(Options options);  // throws ServiceError for an unusable data folder
  ~Service();

  // Opens the database, creating and seeding it on first use; throws ServiceError.
  void open();

  const Options& options() const { return options_; }
  Database& db() { return *db_; }
  Faults& faults() { return faults_; }
  RequestLog& requests() { return requests_; }
  EventsHub* hub() const { return hub_; }
  void set_hub(EventsHub* hub) { hub_ = hub; }

  // Address of this service as the client reaches it, e.g. "http://127.0.0.1:8790".
  const std::string& base_url() const { return base_url_; }
  void set_port(int port);
  std::string media_url(const std::string& relative) const { return base_url_ + "/media/" + relative; }

  std::string setting(const std::string& key, const std::string& fallback);
  void set_setting(const std::string& key, const std::string& value);
  Lifetimes lifetimes();
  TokenStore tokens() { return TokenStore(*db_, lifetimes()); }

  // The signed-in user of a request: 401 without a usable token, 403 for a revoked session.
  AuthUser authenticate(const Request& request);
  std::optional<AuthUser> user_named(const std::string& username);

  std::string share_path(const std::string& relative) const;
  std::string uploads_dir() const { return options_.data_dir + "/uploads"; }
  std::string updates_dir() const { return options_.data_dir + "/update"; }

  // Drops every change since the seed: storage, uploads, made packages, injected faults and the
  // request log.
  void reset();

 private:
  Options options_;
  std::unique_ptr<Database> db_;
  Faults faults_;
  RequestLog requests_;
  EventsHub* hub_ = nullptr;
  std::string base_url_;
};

long long now_seconds();
double now_precise();

}  // namespace kivora::service
