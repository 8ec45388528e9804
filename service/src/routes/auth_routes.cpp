// Sign-in by password and by e-mail code, token renewal and password change.

#include <glib.h>
#include <sodium.h>

#include <cstdio>

#include "app/records.h"
#include "auth/passwords.h"
#include "routes/routes.h"
#include "text/fold.h"

namespace kivora::service {
namespace {

using nlohmann::json;

json grant_json(const Grant& grant) { return {{"accessToken", grant.access}, {"refreshToken", grant.refresh}}; }

// Shared by both renewal routes. A session that was ended gets 403, while an unknown, expired or
// otherwise invalid token gets 401, so a client can tell the two cases apart.
TokenCheck refresh_check(Service& service, const Request& request) {
  auto body = json_body(request);
  auto token = require_string(body, "refreshToken", 200);
  auto check = service.tokens().check(token, "refresh");
  if (check.state == TokenState::revoked) throw HttpError(403, "the session has been ended");
  if (check.state != TokenState::valid) throw HttpError(401, "unknown or expired refresh token");
  return check;
}

}  // namespace

// Returns the user id, or nothing for an unknown name, a name that cannot be folded, an account
// without a password or a wrong password. Callers cannot tell which, and the login route gives one
// message for them all.
std::optional<std::string> password_user(Service& service, const std::string& username, const std::string& password) {
  auto folded = fold_text(username);
  if (!folded) return std::nullopt;
  auto st = service.db().prepare("SELECT id, password_hash FROM users WHERE username_fold = ?");
  st.bind_all({*folded});
  // The null test comes before verify_password, since an account may have no stored hash to
  // compare with.
  if (!st.step() || st.is_null(1) || !verify_password(st.text(1), password)) return std::nullopt;
  return st.text(0);
}

// Looks the code up by its digest, the form in which the send route stores it, and accepts it
// once.
std::optional<std::string> email_code_user(Service& service, const std::string& code) {
  auto hash = digest_hex(code);
  // A code is dead in the very second it expires, because the comparison is strict.
  auto user_id = service.db().text("SELECT user_id FROM email_codes WHERE hash = ? AND used = 0 AND expires_at > ?",
                                   {hash, now_seconds()});
  // Marked used before the caller signs the user in, so repeating the same code finds no row.
  if (user_id) service.db().run("UPDATE email_codes SET used = 1 WHERE hash = ?", {hash});
  return user_id;
}

void add_auth_routes(Router& router, Service& service) {
  router.add("POST", "/api/app2/auth/login", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    auto username = require_string(body, "username", 100);
    auto password = require_string(body, "password", 1000);
    auto user_id = password_user(service, username, password);
    if (!user_id) throw HttpError(401, "wrong user name or password");
    return Response::json(grant_json(service.tokens().sign_in(*user_id)));
  });

  router.add("POST", "/api/app2/auth/email/send", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    auto email = require_string(body, "email", 254);
    auto redirect = require_string(body, "redirect", 500);
    if (email.find('@') == std::string::npos) throw HttpError(400, "the e-mail address is not valid");
    auto folded = fold_text(email);
    if (!folded) throw HttpError(400, "the e-mail address is not valid UTF-8");
    // Compared with the folded address, so letter case in the typed address does not matter for
    // ASCII letters.
    auto user_id = service.db().text("SELECT id FROM users WHERE lower(email) = ?", {*folded});
    if (!user_id) throw HttpError(404, "no account uses this e-mail address");
    char code[7];
    // The draw is from 0 to 999999 and is padded to six digits, so 42 becomes "000042"; the
    // seventh char of the buffer holds the terminator.
    std::snprintf(code, sizeof code, "%06u", randombytes_uniform(1000000));
    // A redirect that already has a query is extended: "app?x=1" becomes "app?x=1&code=000042",
    // while "app" becomes "app?code=000042".
    auto link = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code;
    // Both rows are written together, so no mail goes into the outbox for a code that was not
    // stored, and no code is left without its mail.
    in_transaction(service.db(), [&] {
      // The 900 seconds are the 15 minutes promised in the mail text below; change them together.
      // A row that clashes with a new one is replaced rather than making the insert fail.
      service.db().run("INSERT OR REPLACE INTO email_codes (hash, user_id, expires_at) VALUES (?, ?, ?)",
                       {digest_hex(code), *user_id, now_seconds() + 900});
      service.db().run(
          "INSERT INTO outbox (recipient, subject, body, code, link, created_at) VALUES (?, ?, ?, ?, ?, ?)",
          {email, std::string("Вход в Kivora"),
           std::string("Ваш код для входа: ") + code + "\nИли откройте ссылку: " + link +
               "\nКод действует 15 минут.",
           std::string(code), link, now_seconds()});
    });
    return Response::json({{"sent", true}});
  });

  router.add("POST", "/api/app2/auth/email/login", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    auto code = require_string(body, "code", 64);
    auto user_id = email_code_user(service, code);
    if (!user_id) throw HttpError(401, "the code is wrong or has expired");
    return Response::json(grant_json(service.tokens().sign_in(*user_id)));
  });

  // Hands out a new pair of tokens for the session, where the access route below issues just an
  // access token.
  router.add("POST", "/api/users/auth/refresh", [&service](const RoutedRequest& r) {
    auto check = refresh_check(service, r);
    return Response::json(grant_json(service.tokens().renew(check.session_id)));
  });

  router.add("POST", "/api/users/auth/access", [&service](const RoutedRequest& r) {
    auto check = refresh_check(service, r);
    return Response::json({{"accessToken", service.tokens().new_access(check.session_id)}});
  });

  router.add("POST", "/api/app2/users/update/password", [&service](const RoutedRequest& r) {
    auto user = service.authenticate(r);
    auto body = json_body(r);
    auto password = require_string(body, "password", 128);
    // Counts characters, whereas the limit of 128 above counts bytes: eight Cyrillic letters take
    // 16 bytes and pass both.
    if (g_utf8_strlen(password.c_str(), -1) < 8) throw HttpError(400, "the password is too short");
    if (password.find(' ') != std::string::npos) throw HttpError(400, "the password contains spaces");
    // The new hash is stored before sessions are revoked, so if hashing or the update throws, the
    // user's sessions are untouched.
    service.db().run("UPDATE users SET password_hash = ? WHERE id = ?", {hash_password(password), user.id});
    service.tokens().revoke_sessions(user.id, user.session_id);
    return Response::json({{"changed", true}});
  });
}

}  // namespace kivora::service
