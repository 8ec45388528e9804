// Sign-in by password, e-mail code and browser page; renewal; expiry; revocation; password change.

#include <thread>

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

// Checks each way of getting tokens by using them: every test obtains an access token and presents
// it to /api/users/me, whose answer tells its state. A good token gives 200 and the user, an
// unknown or expired one 401, and one whose session was ended 403. Steps inside a test build on
// each other, since codes are used up and passwords and lifetimes are changed on the way. The
// tests also count on the seeded users still having their first passwords and on an empty outbox.
class AuthFlow : public ServiceTest {};

TEST_F(AuthFlow, PasswordSignInGivesTokensForTheUser) {
  auto [access, refresh] = service().sign_in("demo", "demo12345");
  EXPECT_NE(access, refresh);
  auto me = service().get("/api/users/me", access);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.json()["username"], "demo");
  // A dash in the id is a loose check that it is not a bare number.
  EXPECT_NE(me.json()["id"].get<std::string>().find('-'), std::string::npos);

  struct Case { json body; int status; };
  // A wrong password and an unknown name must give the same status, so the answer does not tell
  // which names exist.
  for (const auto& c : std::vector<Case>{{{{"username", "demo"}, {"password", "wrong-one"}}, 401},
                                         {{{"username", "nobody"}, {"password", "demo12345"}}, 401},
                                         {{{"username", "ren"}, {"password", ""}}, 401}})
    EXPECT_EQ(service().post_json("/api/app2/auth/login", c.body).status, c.status) << c.body.dump();
  EXPECT_EQ(service().get("/api/users/me").status, 401);
  EXPECT_EQ(service().get("/api/users/me", "made-up-token").status, 401);
}

TEST_F(AuthFlow, RefreshAndAccessRenewTokens) {
  auto [access, refresh] = service().sign_in("sakura", "sakura12345");
  auto full = service().post_json("/api/users/auth/refresh", {{"refreshToken", refresh}});
  ASSERT_EQ(full.status, 200);
  auto renewed = full.json();
  ASSERT_TRUE(renewed.contains("accessToken") && renewed.contains("refreshToken"));
  // Only the new token is checked here; nothing is claimed about whether the first one still
  // works.
  EXPECT_NE(renewed["accessToken"], access);
  EXPECT_EQ(service().get("/api/users/me", renewed["accessToken"]).json()["username"], "sakura");

  // Uses the refresh token that came with the renewal, so the step holds whether or not renewing
  // retires the earlier one.
  auto only_access = service().post_json("/api/users/auth/access", {{"refreshToken", renewed["refreshToken"]}});
  ASSERT_EQ(only_access.status, 200);
  // This endpoint renews the access token alone, so a caller has to keep the refresh token it
  // already holds.
  EXPECT_FALSE(only_access.json().contains("refreshToken"));
  EXPECT_EQ(service().get("/api/users/me", only_access.json()["accessToken"]).status, 200);

  EXPECT_EQ(service().post_json("/api/users/auth/refresh", {{"refreshToken", "unknown"}}).status, 401);
  EXPECT_EQ(service().post_json("/api/users/auth/access", {{"refreshToken", access}}).status, 401)
      << "an access token is not a refresh token";
}

TEST_F(AuthFlow, ShortLifetimesExpireAccessButRefreshStillRenews) {
  // Set before signing in, so that the token below is issued with the one-second lifetime. The
  // refresh lifetime is left alone.
  ASSERT_EQ(service().request("PUT", "/test-control/token-lifetimes", R"({"access_seconds":1})").status, 200);
  auto [access, refresh] = service().sign_in("demo", "demo12345");
  EXPECT_EQ(service().get("/api/users/me", access).status, 200);
  // More than twice the lifetime, which leaves room for expiry kept in whole seconds: a token
  // issued at 10.9 s is tried again at 13.0 s.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(service().get("/api/users/me", access).status, 401);
  auto renewed = service().post_json("/api/users/auth/access", {{"refreshToken", refresh}});
  ASSERT_EQ(renewed.status, 200);
  EXPECT_EQ(service().get("/api/users/me", renewed.json()["accessToken"]).status, 200);
}

TEST_F(AuthFlow, RevokedSessionIsRefusedWith403) {
  auto [access, refresh] = service().sign_in("demo", "demo12345");
  ASSERT_EQ(service().post_json("/test-control/sessions/revoke", {{"username", "demo"}}).status, 200);
  // 403 sets an ended session apart from the 401 of a token that merely ran out; the refresh token
  // gets 403 too, so renewing is no way back.
  EXPECT_EQ(service().get("/api/users/me", access).status, 403);
  EXPECT_EQ(service().post_json("/api/users/auth/refresh", {{"refreshToken", refresh}}).status, 403);
}

TEST_F(AuthFlow, EmailCodeFromTheOutboxSignsInOnce) {
  // The redirect is the base of the mailed link: the service appends "?code=" and the code to it.
  json send = {{"redirect", service().base() + "/site/auth/email"}, {"email", "demo@kivora.local"}};
  ASSERT_EQ(service().post_json("/api/app2/auth/email/send", send).status, 200);
  auto outbox = service().get("/test-control/outbox").json();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0]["to"], "demo@kivora.local");
  std::string code = outbox[0]["code"];
  EXPECT_NE(outbox[0]["body"].get<std::string>().find(code), std::string::npos);
  EXPECT_EQ(outbox[0]["link"], service().base() + "/site/auth/email?code=" + code);

  auto login = service().post_json("/api/app2/auth/email/login", {{"code", code}});
  ASSERT_EQ(login.status, 200);
  EXPECT_EQ(service().get("/api/users/me", login.json()["accessToken"]).json()["username"], "demo");
  EXPECT_EQ(service().post_json("/api/app2/auth/email/login", {{"code", code}}).status, 401) << "codes are single-use";

  EXPECT_EQ(service().post_json("/api/app2/auth/email/send", {{"redirect", "x"}, {"email", "nobody@kivora.local"}}).status, 404);
  EXPECT_EQ(service().post_json("/api/app2/auth/email/send", {{"redirect", "x"}, {"email", "no-at-sign"}}).status, 400);
  // Neither refused address may have caused a mail, so the one message from the start is still the
  // only one.
  EXPECT_EQ(service().get("/test-control/outbox").json().size(), 1u);
}

TEST_F(AuthFlow, PasswordChangeEndsOtherSessions) {
  // Two sessions of one user: the password is changed through the second, and the first stands for
  // another device.
  auto [old_access, old_refresh] = service().sign_in("sakura", "sakura12345");
  auto [access, refresh] = service().sign_in("sakura", "sakura12345");
  EXPECT_EQ(service().post_json("/api/app2/users/update/password", {{"password", "short"}}, access).status, 400);
  ASSERT_EQ(service().post_json("/api/app2/users/update/password", {{"password", "new-secret-1"}}, access).status, 200);
  // The session that made the change survives, while the other one is treated like a revoked
  // session.
  EXPECT_EQ(service().get("/api/users/me", access).status, 200);
  EXPECT_EQ(service().get("/api/users/me", old_access).status, 403);
  EXPECT_EQ(service().post_json("/api/app2/auth/login", {{"username", "sakura"}, {"password", "sakura12345"}}).status, 401);
  EXPECT_NO_THROW(service().sign_in("sakura", "new-secret-1"));
}

TEST_F(AuthFlow, BrowserSignInEndsAtTheAppLink) {
  auto form = service().get("/site/auth/goapp");
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("<form"), std::string::npos);
  std::map<std::string, std::string> type = {{"Content-Type", "application/x-www-form-urlencoded"}};
  auto wrong = service().request("POST", "/site/auth/goapp", "username=demo&password=nope", type);
  EXPECT_EQ(wrong.status, 401);
  auto right = service().request("POST", "/site/auth/goapp", "username=demo&password=demo12345", type);
  ASSERT_EQ(right.status, 303);
  auto location = right.headers["location"];
  ASSERT_EQ(location.rfind("zelt://auth?access=", 0), 0u) << location;
  auto access = location.substr(19, location.find('&') - 19);
  EXPECT_EQ(service().get("/api/users/me", access).json()["username"], "demo");
  EXPECT_NE(location.find("&refresh="), std::string::npos);
}

}  // namespace
}  // namespace kivora::service::testing
