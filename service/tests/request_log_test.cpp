// The request log of the test-control API: what each request carried, filters, clearing; and the
// bearer scheme read without regard to case.

#include <chrono>
#include <thread>

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

class RequestLog : public ServiceTest {
 protected:
  // The query is appended as it stands, so it must bring its own "?" and any escaping.
  json logged(const std::string& query = "") { return service().get("/test-control/requests" + query).json(); }
};

TEST_F(RequestLog, RecordsWhatEachRequestCarried) {
  auto [access, refresh] = service().sign_in("demo", "demo12345");
  // Removes the entry of the sign-in, so that list[0] below is the search.
  ASSERT_EQ(service().request("DELETE", "/test-control/requests").status, 200);

  service().request("GET", "/api/anime/search?keyword=%D1%81%D0%B0%D0%B4&limit=10", "",
                    {{"Authorization", "Bearer " + access}, {"Origin", "app://kivora"}});
  service().request("POST", "/api/users/me/settings", R"({"theme":"тёмная"})",
                    {{"Authorization", "Bearer " + access}});
  // The explicit length 10 keeps the zero byte, at which a plain literal would end. With the 990
  // filler bytes the picture is 1000 bytes long, the number both body notes must show.
  const std::string picture = std::string("\x89PNG\r\n\x1a\n\0\xff", 10) + std::string(990, 'x');
  service().request("POST", "/api/media/a/upload/avatar",
                    "--B\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"me.png\"\r\n"
                    "Content-Type: image/png\r\n\r\n" + picture + "\r\n--B--\r\n",
                    {{"Authorization", "Bearer " + access}, {"Content-Type", "multipart/form-data; boundary=B"}});
  // No route answers this path, yet the request is logged with its 404.
  service().request("PUT", "/api/blob", picture, {{"Content-Type", "application/octet-stream"}});
  service().request("OPTIONS", "/api/users/me", "",
                    {{"Origin", "app://kivora"}, {"Access-Control-Request-Method", "GET"}});
  // Calls to the test-control API stay out of the log: six requests follow the clearing, but five
  // entries are expected.
  service().get("/test-control/faults");

  auto list = logged();
  ASSERT_EQ(list.size(), 5u) << list.dump(1);
  const auto& search = list[0];
  EXPECT_EQ(search["method"], "GET");
  // The target is logged with its percent escapes and query, not decoded.
  EXPECT_EQ(search["path"], "/api/anime/search?keyword=%D1%81%D0%B0%D0%B4&limit=10");
  EXPECT_EQ(search["headers"]["authorization"], "Bearer " + access);
  EXPECT_EQ(search["headers"]["origin"], "app://kivora");
  EXPECT_EQ(search["status"], 200);
  // A request without a body is logged as JSON null, not as an empty string.
  EXPECT_TRUE(search["body"].is_null());

  const auto& settings = list[1];
  // The test passed no content type here; this is the default that request() adds to a body.
  EXPECT_EQ(settings["headers"]["content-type"], "application/json");
  EXPECT_EQ(settings["body"], R"({"theme":"тёмная"})");
  EXPECT_LT(search["id"].get<long long>(), settings["id"].get<long long>());

  const auto& upload = list[2];
  EXPECT_TRUE(upload["body"].is_null());
  // The 1000 bytes are the file alone. body_size covers the whole multipart body with its
  // boundaries and part headers, so it must be larger.
  EXPECT_EQ(upload["body_note"], "multipart/form-data: upload (me.png, image/png, 1000 bytes)");
  EXPECT_GT(upload["body_size"].get<int>(), 1000);

  const auto& blob = list[3];
  EXPECT_TRUE(blob["body"].is_null());
  EXPECT_EQ(blob["body_note"], "1000 bytes of application/octet-stream");
  EXPECT_EQ(blob["status"], 404);

  EXPECT_EQ(list[4]["method"], "OPTIONS");
  EXPECT_EQ(list[4]["status"], 204);
}

TEST_F(RequestLog, FiltersAndClears) {
  for (const char* path : {"/api/anime/1", "/api/anime/2", "/api/episodes/anime/1", "/media/posters/1.jpg"})
    service().get(path);
  // Same path as the first GET, so only the method filter can tell the two apart.
  service().request("POST", "/api/anime/1");
  auto paths = [](const json& list) {
    std::vector<std::string> found;
    for (const auto& entry : list) found.push_back(entry["method"].get<std::string>() + " " + entry["path"].get<std::string>());
    return found;
  };
  using Paths = std::vector<std::string>;
  // path matches from the start of the target, which leaves out /api/episodes/anime/1, while
  // contains finds its text anywhere. Filters given together must all hold.
  EXPECT_EQ(paths(logged("?path=/api/anime/")), (Paths{"GET /api/anime/1", "GET /api/anime/2", "POST /api/anime/1"}));
  EXPECT_EQ(paths(logged("?path=/api/anime/&method=GET")), (Paths{"GET /api/anime/1", "GET /api/anime/2"}));
  EXPECT_EQ(paths(logged("?contains=anime/1")), (Paths{"GET /api/anime/1", "GET /api/episodes/anime/1", "POST /api/anime/1"}));
  auto all = logged();
  ASSERT_EQ(all.size(), 5u);
  // The bound is exclusive: all[3] is the poster request, so only the fifth entry is left.
  EXPECT_EQ(paths(logged("?after=" + std::to_string(all[3]["id"].get<long long>()))), (Paths{"POST /api/anime/1"}));
  EXPECT_EQ(service().get("/test-control/requests?after=x").status, 400);

  ASSERT_EQ(service().request("DELETE", "/test-control/requests").status, 200);
  EXPECT_TRUE(logged().empty());
  service().get("/api/anime/3");
  auto after_clear = logged();
  ASSERT_EQ(after_clear.size(), 1u);
  // Clearing does not restart the ids, so an id remembered from before still works with after.
  EXPECT_GT(after_clear[0]["id"].get<long long>(), all[4]["id"].get<long long>());
}

TEST_F(RequestLog, DelayedAnswerShowsItsStatusOnceSentAndEventsHandshakesAreLogged) {
  ASSERT_EQ(service().post_json("/test-control/faults", {{"path", "/api/anime/1"}, {"delay_ms", 400}, {"status", 503}}).status, 201);
  // Seen while the answer is held back, with its status only after it went out.
  std::thread slow([] { service().raw_get("/api/anime/1"); });
  json entry;
  // Up to 100 tries with 10 ms between them look for the entry during the 400 ms delay. entry is a
  // copy, so it keeps the status seen at that moment.
  for (int i = 0; i < 100 && entry.is_null(); ++i) {
    auto list = logged("?path=/api/anime/1");
    if (!list.empty()) entry = list[0];
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Joined before the assertion, because a failed ASSERT returns and destroying a thread that is
  // still joinable ends the program.
  slow.join();
  ASSERT_FALSE(entry.is_null());
  // 0 marks a request that has no answer yet.
  EXPECT_EQ(entry["status"], 0);
  EXPECT_EQ(logged("?path=/api/anime/1")[0]["status"], 503);

  // An ordinary GET without upgrade headers; the bad token is answered with 401 and the attempt is
  // logged like other requests.
  service().request("GET", "/api/events/ws/connect", "", {{"Authorization", "Bearer made-up"}});
  auto handshake = logged("?path=/api/events/");
  ASSERT_EQ(handshake.size(), 1u);
  EXPECT_EQ(handshake[0]["headers"]["authorization"], "Bearer made-up");
  EXPECT_EQ(handshake[0]["status"], 401);
}

TEST_F(RequestLog, BearerSchemeIsCaseInsensitive) {
  auto access = service().sign_in("demo", "demo12345").first;
  struct Case {
    std::string authorization;
    int status;
  };
  // The scheme must match as a whole word in any case, so "Bearerx" fails, and two spaces before
  // the token are accepted. A scheme without a token and a token without a scheme are both
  // refused.
  for (const auto& c : std::vector<Case>{{"Bearer " + access, 200},
                                         {"bearer " + access, 200},
                                         {"BEARER  " + access, 200},
                                         {"Basic " + access, 401},
                                         {"Bearerx " + access, 401},
                                         {"bearer", 401},
                                         {"bearer ", 401},
                                         {access, 401}}) {
    // On failure only the first 12 characters are printed, enough to show the scheme and spacing.
    EXPECT_EQ(service().request("GET", "/api/users/me", "", {{"Authorization", c.authorization}}).status, c.status)
        << c.authorization.substr(0, 12);
  }
}

}  // namespace
}  // namespace kivora::service::testing
