#pragma once
// Opaque random session tokens. Only their BLAKE2b digests are stored; a sign-in makes a
// session that owns one refresh token and any number of access tokens.

#include <string>

#include "db/database.h"

namespace kivora::service {

struct Lifetimes {
  long long access_seconds = 43200;
  long long refresh_seconds = 604800;
};

struct Grant {
  std::string access;
  std::string refresh;
};

enum class TokenState { valid, unknown, expired, revoked };

struct TokenCheck {
  TokenState state = TokenState::unknown;
  long long session_id = 0;
  std::string user_id;
};

std::string random_token(size_t bytes = 32);
std::string digest_hex(const std::string& text);

class TokenStore {
 public:
  TokenStore(Database& db, Lifetimes lifetimes) : db_(db), lifetimes_(lifetimes) {}

  Grant sign_in(const std::string& user_id);
  std::string new_access(long long session_id);
  Grant renew(long long session_id);  // a fresh access and refresh token for the same session
  TokenCheck check(const std::string& token, const std::string& kind) const;
  void revoke_sessions(const std::string& user_id, long long keep_session = 0);

 private:
  std::string store(long long session_id, const std::string& kind, long long lifetime);
  Database& db_;
  Lifetimes lifetimes_;
};

}  // namespace kivora::service
