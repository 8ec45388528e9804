// Bad input gets a clear 4xx answer, changes nothing and never stops the service.

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

// Sends malformed, oversized, misdirected and hostile requests and expects a refusal that fits
// each one. A snapshot of five readable results is taken first and compared at the end, which
// shows that no refused request left a trace. In between come a table of ordinary requests, path
// traversal sent raw, an oversized chunked body, and search texts that are valid but must match
// nothing. A new case that succeeds in changing one of the snapshot's results would break the
// final comparison.
class BadInput : public ServiceTest {};

TEST_F(BadInput, EachGetsAClear4xxAndChangesNothing) {
  auto token = service().sign_in("demo", "demo12345").first;
  std::string port = std::to_string(service().port());
  // Reads everything afresh on each call and packs it into one JSON array. The recent saves are
  // kept whole, the others only as counts, so an edit that leaves a count unchanged would go
  // unnoticed.
  auto snapshot = [&] {
    return json{service().get("/api/users/friends/my?size=50&page=0", token).json()["count"],
                service().get("/api/episodes/saves/recently", token).json(),
                service().get("/api/anime/filter?size=100&page=0").json().size(),
                service().get("/api/users/friends/requests/received?size=50&page=0", token).json().size(),
                service().get("/test-control/reports").json().size()};
  };
  auto before = snapshot();

  // An empty content_type means that the case sets no such header itself.
  struct Case {
    std::string method, path, body, content_type;
    int status;
  };
  // 100 KiB, enough to pass the body limit; the chunked request further down carries the same
  // amount.
  const std::string huge(100 * 1024, 'x');
  // The status depends on what is wrong: 400 when a value cannot be understood, 404 when it is
  // well formed but names nothing. So an episode time of "ten" gives 400 and episode number 999
  // gives 404; likewise title 99999 gives 404 and "1 OR 1=1" gives 400.
  const std::vector<Case> cases = {
      {"POST", "/api/app2/auth/login", "{\"username\":\"demo\",", "", 400},
      {"POST", "/api/app2/auth/login", "[1,2]", "", 400},
      {"POST", "/api/app2/auth/login", R"({"username":5,"password":"demo12345"})", "", 400},
      {"POST", "/api/app2/auth/login", R"({"username":"demo"})", "", 400},
      {"POST", "/api/app2/auth/login", "{\"username\":\"" + huge + "\"}", "", 413},
      {"POST", "/api/users/auth/refresh", R"({"refreshToken":null})", "", 400},
      {"POST", "/api/episodes/saves/save", R"({"anime_id":1,"number":1,"time":"ten","duration":40})", "", 400},
      {"POST", "/api/episodes/saves/save", R"({"anime_id":1,"number":999,"time":1,"duration":40})", "", 404},
      {"POST", "/api/episodes/saves/save", R"({"anime_id":1,"number":1,"time":-5,"duration":40})", "", 400},
      {"POST", "/api/episodes/saves/save", R"({"anime_id":1.5,"number":1,"time":1,"duration":40})", "", 400},
      {"POST", "/vs/reports/catch/", R"({"classification":["x"],"error":"e"})", "", 400},
      {"POST", "/api/media/a/upload/avatar", "--b\r\nContent-Disposition: form-data; name=\"upload\"\r\n\r\nGIF? no\r\n--b--\r\n",
       "multipart/form-data; boundary=b", 415},
      {"POST", "/api/media/a/upload/avatar", "{}", "", 400},
      {"PUT", "/api/users/friends/requests/demo", "", "", 400},
      // an invalid escape in a posted form
      {"POST", "/site/auth/goapp", "username=demo&password=%zz", "application/x-www-form-urlencoded", 400},
      {"PUT", "/api/users/friends/requests/nobody%27%20OR%201%3D1--", "", "", 404},
      {"DELETE", "/api/users/friends/ren%27%3B%20DROP%20TABLE%20users%3B--", "", "", 404},
      {"DELETE", "/api/users/friends/yuki", "", "", 404},
      {"GET", "/api/anime/ids?ids=1,abc", "", "", 400},
      {"GET", "/api/anime/filter?size=0", "", "", 400},
      {"GET", "/api/anime/filter?uhd=maybe", "", "", 400},
      {"GET", "/api/anime/filter?score_start=7%20OR%201", "", "", 400},
      {"GET", "/api/anime/search?keyword=%FF%FE", "", "", 400},
      {"GET", "/api/episodes/anime/99999", "", "", 404},
      {"GET", "/api/episodes/anime/1%20OR%201=1", "", "", 400},
      {"GET", "/api/skips/find/1/999", "", "", 404},
      {"GET", "/api/users/info/nobody", "", "", 404},
      {"GET", "/api/videos/kodiklink/424242", "", "", 404},
      {"GET", "/vs/videos/sources/1/1?translation=AniDUB&source=elsewhere", "", "", 400},
      {"GET", "/vs/kodik/additional/1/1", "", "", 400},
      {"GET", "/proxy/example.com/media/posters/1.jpg", "", "", 403},
      {"GET", "/proxy/127.0.0.1:" + port + "/etc/passwd", "", "", 403},
      {"GET", "/update/rerod/linux/..%2F..%2Fx/manifest.json", "", "", 400},
      {"GET", "/update/packages/..%2Fkivora.sqlite", "", "", 400},
      {"GET", "/api/no/such/thing", "", "", 404},
      {"PATCH", "/api/users/me", "", "", 405},
  };
  for (const auto& c : cases) {
    // The token goes with every case, so that a missing sign-in cannot answer 401 before the fault
    // under test is reached.
    std::map<std::string, std::string> headers = {{"Authorization", "Bearer " + token}};
    if (!c.content_type.empty()) headers["Content-Type"] = c.content_type;
    auto answer = service().request(c.method, c.path, c.body, headers);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path.substr(0, 120) << " -> " << answer.body.substr(0, 200);
    // Answers of other types are let through; a JSON one must carry a readable message.
    if (answer.headers["content-type"] == "application/json") {
      EXPECT_TRUE(answer.json()["message"].is_string()) << c.path.substr(0, 120);
    }
    EXPECT_EQ(answer.body.find("not to be served"), std::string::npos);
  }

  // Traversal attempts, sent byte for byte as written.
  for (const std::string& target : std::vector<std::string>{"/media/../secret.txt", "/media/%2e%2e/secret.txt", "/media/posters/..%2F..%2Fsecret.txt", "/media/.hidden",
        "/media/posters/%2E%2E/%2E%2E/secret.txt", "/proxy/127.0.0.1:" + port + "/media/%2e%2e/secret.txt",
        "/proxy/127.0.0.1:" + port + "/media/../../secret.txt", "/media/user/..%2F..%2Fsecret.txt/60"}) {
    auto answer = service().raw_get(target);
    // Any 4xx will do here, as the targets may be refused for different reasons; a 5xx would mean
    // that the request broke something.
    EXPECT_GE(answer.status, 400) << target;
    EXPECT_LT(answer.status, 500) << target;
    EXPECT_EQ(answer.body.find("not to be served"), std::string::npos) << target;
  }

  std::string chunked = "POST /api/app2/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                        "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are hexadecimal, so 400 means 1024 bytes, and 100 chunks make 102400. The body is
  // only spaces, which is not valid JSON either, so 413 shows that the limit took effect before
  // parsing.
  for (int i = 0; i < 100; ++i) chunked += "400\r\n" + std::string(1024, ' ') + "\r\n";
  // A chunk of size zero ends the body.
  chunked += "0\r\n\r\n";
  EXPECT_EQ(service().raw_request(chunked).status, 413) << "a chunked body without a length is capped too";

  // These are legal search texts, hence 200 and not 4xx. The percent sign and the underscore are
  // wildcards in an SQL LIKE pattern; the empty results show that they are matched as plain
  // characters.
  for (const char* text : {"%27%20OR%20%271%27%3D%271", "%25", "_", "%22%3B%20DELETE%20FROM%20titles%3B--"}) {
    auto titles = service().get(std::string("/api/anime/search?keyword=") + text + "&limit=10&page=0");
    EXPECT_EQ(titles.status, 200);
    EXPECT_TRUE(titles.json().empty()) << text;
    auto users = service().get(std::string("/api/app2/users/search/") + text, token);
    EXPECT_EQ(users.status, 200);
    EXPECT_EQ(users.json()["count"], 0) << text;
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(service().get("/api/users/me", token).status, 200) << "the service is still answering";
}

}  // namespace
}  // namespace kivora::service::testing
