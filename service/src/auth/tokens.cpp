/*
 * Issues session tokens and later judges the ones clients present. A sign-in inserts a session
 * row, and store then adds token rows that point to it, keeping a digest and an expiry time while
 * the plain token goes back to the caller. check hashes what it is given, finds the row by that
 * digest, and combines the token's expiry with its session's revoked flag.
 */
#include "auth/tokens.h"

#include <sodium.h>

#include <ctime>
#include <vector>

namespace kivora::service {

std::string random_token(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // The encoded length counts the closing NUL: 32 bytes need 44 characters here, and the resize
  // below leaves 43.
  std::string out(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), raw.data(), raw.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(out.find('\0'));
  return out;
}

std::string digest_hex(const std::string& text) {
  unsigned char hash[32];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

std::string TokenStore::store(long long session_id, const std::string& kind, long long lifetime) {
  auto token = random_token();
  db_.run("INSERT INTO tokens (hash, session_id, kind, expires_at) VALUES (?, ?, ?, ?)",
          {digest_hex(token), session_id, kind, static_cast<long long>(std::time(nullptr)) + lifetime});
  return token;
}

Grant TokenStore::sign_in(const std::string& user_id) {
  db_.run("INSERT INTO sessions (user_id, created_at) VALUES (?, ?)",
          {user_id, static_cast<long long>(std::time(nullptr))});
  return renew(db_.last_insert_id());
}

std::string TokenStore::new_access(long long session_id) {
  return store(session_id, "access", lifetimes_.access_seconds);
}

Grant TokenStore::renew(long long session_id) {
  Grant grant;
  grant.access = store(session_id, "access", lifetimes_.access_seconds);
  grant.refresh = store(session_id, "refresh", lifetimes_.refresh_seconds);
  return grant;
}

TokenCheck TokenStore::check(const std::string& token, const std::string& kind) const {
  TokenCheck result;
  // The default state is unknown, so an empty or overlong token is turned down without a query.
  if (token.empty() || token.size() > 200) return result;
  auto st = db_.prepare(
      "SELECT t.expires_at, s.revoked, s.id, s.user_id FROM tokens t JOIN sessions s ON s.id = t.session_id "
      "WHERE t.hash = ? AND t.kind = ?");
  // The kind is part of the lookup, so a refresh token offered as an access token comes back as
  // unknown.
  st.bind_all({digest_hex(token), kind});
  if (!st.step()) return result;
  result.session_id = st.integer(2);
  result.user_id = st.text(3);
  // Revoked is tested first, so a token that is both revoked and expired reports revoked. One
  // whose expiry equals the current second has already expired.
  if (st.integer(1) != 0) result.state = TokenState::revoked;
  else if (st.integer(0) <= static_cast<long long>(std::time(nullptr))) result.state = TokenState::expired;
  else result.state = TokenState::valid;
  return result;
}

void TokenStore::revoke_sessions(const std::string& user_id, long long keep_session) {
  // The token rows stay; check refuses them through their session's flag.
  db_.run("UPDATE sessions SET revoked = 1 WHERE user_id = ? AND id != ?", {user_id, keep_session});
}

}  // namespace kivora::service
