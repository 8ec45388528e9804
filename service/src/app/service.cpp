/*
 * Holds the state that the routes share and ties it to the data folder. The constructor only
 * prepares the folder and the base address; open must succeed before anything that touches the
 * database, such as settings, tokens or authenticate. Signing a request in goes from its header
 * through the token store to the users table. reset deletes the stored data and runs open again,
 * which seeds a new database.
 */
#include "app/service.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "db/schema.h"
#include "db/seed.h"

namespace kivora::service {

namespace fs = std::filesystem;

long long now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double now_precise() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Service::Service(Options options) : options_(std::move(options)) {
  // The folder test below decides whether this worked; ec only adds the reason to the message.
  std::error_code ec;
  fs::create_directories(options_.data_dir, ec);
  if (!fs::is_directory(options_.data_dir))
    throw ServiceError("the data folder " + options_.data_dir + " cannot be created" +
                       (ec ? ": " + ec.message() : std::string()));
  // Creating files in a folder needs both write and search permission on it.
  if (access(options_.data_dir.c_str(), W_OK | X_OK) != 0)
    throw ServiceError("the data folder " + options_.data_dir + " is not writable");
  // With port 0 the address ends in ":0" until set_port is called again with the real port.
  set_port(options_.port);
}

Service::~Service() = default;

void Service::set_port(int port) { base_url_ = "http://127.0.0.1:" + std::to_string(port); }

void Service::open() {
  auto file = options_.data_dir + "/kivora.sqlite";
  try {
    db_ = std::make_unique<Database>(file);
    create_schema(*db_);
    if (!db_->text("SELECT value FROM settings WHERE key = 'seeded'")) {
      seed_database(*db_, share_path("seed"));
      // Written after seeding, so a seed that throws leaves no mark and the next open tries again.
      set_setting("seeded", std::to_string(now_seconds()));
    }
  } catch (const DbError& e) {
    db_.reset();
    throw ServiceError(std::string("the data folder cannot hold the database: ") + e.what());
  }
}

std::string Service::share_path(const std::string& relative) const {
  return std::string(KIVORA_SERVICE_SHARE_DIR) + "/" + relative;
}

std::string Service::setting(const std::string& key, const std::string& fallback) {
  return db_->text("SELECT value FROM settings WHERE key = ?", {key}).value_or(fallback);
}

void Service::set_setting(const std::string& key, const std::string& value) {
  db_->run("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
           {key, value});
}

// Read from the settings on each call, so a changed lifetime applies to the next TokenStore made
// by tokens(). A stored value must be a number, since stoll throws otherwise.
Lifetimes Service::lifetimes() {
  Lifetimes l;
  l.access_seconds = std::stoll(setting("access_lifetime", std::to_string(l.access_seconds)));
  l.refresh_seconds = std::stoll(setting("refresh_lifetime", std::to_string(l.refresh_seconds)));
  return l;
}

AuthUser Service::authenticate(const Request& request) {
  // "Bearer <token>"; the scheme's name is case-insensitive.
  auto header = request.header("authorization");
  auto space = header.find(' ');
  // The first space must be at index 6, right after "Bearer"; a header without a space gives npos
  // and is refused here too.
  if (space != 6 || g_ascii_strncasecmp(header.c_str(), "Bearer", 6) != 0)
    throw HttpError(401, "sign in first");
  auto token_start = header.find_first_not_of(' ', space);
  if (token_start == std::string::npos) throw HttpError(401, "sign in first");
  auto check = tokens().check(header.substr(token_start), "access");
  switch (check.state) {
    case TokenState::unknown: throw HttpError(401, "unknown token");
    case TokenState::expired: throw HttpError(401, "the token has expired");
    case TokenState::revoked: throw HttpError(403, "the session has been ended");
    case TokenState::valid: break;
  }
  // The user is read anew for each request, so a changed level takes effect at once and a deleted
  // account is refused even with a valid token.
  auto st = db_->prepare("SELECT id, username, level FROM users WHERE id = ?");
  st.bind_all({check.user_id});
  if (!st.step()) throw HttpError(403, "the account no longer exists");
  return {st.text(0), st.text(1), st.integer(2), check.session_id};
}

std::optional<AuthUser> Service::user_named(const std::string& username) {
  auto st = db_->prepare("SELECT id, username, level FROM users WHERE username = ?");
  st.bind_all({username});
  if (!st.step()) return std::nullopt;
  // No token is involved, so the session id is 0.
  return AuthUser{st.text(0), st.text(1), st.integer(2), 0};
}

void Service::reset() {
  // The database must be closed before its file and SQLite's -wal and -shm companions are removed.
  // References obtained from db(), including the one inside a TokenStore, are invalid from here
  // on.
  db_.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) g_remove((options_.data_dir + "/kivora.sqlite" + suffix).c_str());
  std::error_code ec;
  fs::remove_all(uploads_dir(), ec);
  fs::remove_all(updates_dir(), ec);
  faults_.clear();
  requests_.clear();
  open();
}

}  // namespace kivora::service
