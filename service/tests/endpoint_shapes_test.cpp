// Each endpoint family answers with the record shapes the client reads, and changes what it should.

#include <functional>

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

// Asks the service for what the client reads and checks fields, order and counts against the
// seeded data. The shared shape checks for titles and users serve a table of read requests, each a
// path with a function that judges the parsed answer. The remaining tests change something first,
// such as a friendship, a save, an image or an injected fault, and then read it back through the
// endpoints that should show it. The fixture class signs in as demo before each test, so requests
// are made in that user's name unless another token, or none, is passed.
void expect_title(const json& t) {
  ASSERT_TRUE(t.is_object()) << t.dump();
  EXPECT_TRUE(t["id"].is_number_integer());
  EXPECT_TRUE(t["titles"]["russian"].is_string());
  EXPECT_EQ(t["poster"].get<std::string>().rfind("http", 0), 0u);
  EXPECT_TRUE(t["horizontal_poster"].is_string());
  EXPECT_TRUE(t["uhd"].is_boolean() && t["banned"].is_boolean());
  EXPECT_TRUE(t["score"].is_number());
  EXPECT_TRUE(t["rating"].is_string() && t["description"].is_string());
  EXPECT_TRUE(t["genres"].is_array() && !t["genres"].empty() && t["genres"][0]["name"].is_string());
  EXPECT_NE(t["season"].get<std::string>().find('_'), std::string::npos);
}

// The id must be a string before its dash can be looked for: get throws on another type, which
// ends the test instead of adding one more failed check.
void expect_user(const json& u) {
  EXPECT_NE(u["id"].get<std::string>().find('-'), std::string::npos);
  EXPECT_TRUE(u["username"].is_string());
  EXPECT_TRUE(u["level"].is_number_integer());
}

class EndpointShapes : public ServiceTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, because signing in already needs the service.
    ServiceTest::SetUp();
    token = service().sign_in("demo", "demo12345").first;
  }
  // Demo's access token. It is passed by hand to each request, so a call without it is made signed
  // out.
  std::string token;
};

TEST_F(EndpointShapes, ReadEndpointsAnswerTheirShapes) {
  // The check returns nothing because an ASSERT inside it leaves by a plain return. That ends only
  // this case's check, and the loop goes on with the next path.
  struct Case {
    std::string path;
    std::function<void(const json&)> check;
  };
  // Several cases pin down more than the shape. The capital letters of the search must match a
  // title in mixed case, outside ASCII too. For ids=7,2,999 the answer keeps the order asked for
  // and drops the unknown 999. Recent saves are compared as an ordered list. Seven friends in
  // pages of five leave two on page 1.
  const std::vector<Case> cases = {
      {"/api/anime/filter?size=15&page=0&in_rotate=true",
       [](const json& l) { ASSERT_GE(l.size(), 10u); for (auto& t : l) { expect_title(t); EXPECT_TRUE(t["in_rotate"].get<bool>()); } }},
      {"/api/anime/filter?size=15&page=0&uhd=true",
       [](const json& l) { ASSERT_GE(l.size(), 10u); for (auto& t : l) EXPECT_TRUE(t["uhd"].get<bool>()); }},
      {"/api/anime/filter?size=15&page=0&score_start=7&status=ongoing&kind=tv",
       [](const json& l) { ASSERT_GE(l.size(), 10u); for (auto& t : l) { EXPECT_GE(t["score"].get<double>(), 7); EXPECT_EQ(t["status"], "ongoing"); EXPECT_EQ(t["kind"], "tv"); } }},
      {"/api/anime/filter?size=15&page=0&score_start=9",
       [](const json& l) { ASSERT_GE(l.size(), 5u); for (auto& t : l) EXPECT_GE(t["score"].get<double>(), 9); }},
      {"/api/anime/search?keyword=%D0%A1%D0%90%D0%94%20%D0%9C%D0%95%D0%94&limit=10&page=0",  // "САД МЕД"
       [](const json& l) { ASSERT_EQ(l.size(), 1u); EXPECT_EQ(l[0]["titles"]["russian"], "Сад медных облаков"); }},
      {"/api/anime/ids?ids=7,2,999",
       [](const json& l) { ASSERT_EQ(l.size(), 2u); EXPECT_EQ(l[0]["id"], 7); EXPECT_EQ(l[1]["id"], 2); }},
      {"/api/episodes/anime/1",
       [](const json& l) {
         // Must hold before the first element is read below.
         ASSERT_EQ(l.size(), 12u);
         const auto& e = l[0];
         // The key is in capitals here, unlike the lower-case "id" of titles and users.
         EXPECT_EQ(e["ID"], 1001);
         EXPECT_EQ(e["number"], 1);
         EXPECT_EQ(e["anime_id"], 1);
         EXPECT_TRUE(e["season"].is_number_integer() && e["picture"].is_string());
         // Sets, since only the presence of a note or title matters, not its place or how often it
         // occurs. Both sit one level down, in the "translation" object of each entry.
         std::set<std::string> notes, titles;
         for (auto& t : e["translations"]) { notes.insert(t["translation"]["note"]); titles.insert(t["translation"]["title"]); }
         EXPECT_TRUE(notes.count("subtitles"));
         EXPECT_TRUE(titles.count("AniLibria"));
       }},
      {"/api/episodes/saves/anime/1?size=1",
       [](const json& l) { ASSERT_EQ(l.size(), 1u); EXPECT_EQ(l[0]["episode"]["number"], 3); EXPECT_EQ(l[0]["episode"]["anime_id"], 1); EXPECT_EQ(l[0]["time"], 17); }},
      {"/api/episodes/saves/recently", [](const json& l) { EXPECT_EQ(l, json({1, 7, 2, 13})); }},
      {"/api/users/info/sakura", [](const json& u) { expect_user(u); EXPECT_EQ(u["username"], "sakura"); }},
      {"/api/app2/users/search/SAK",
       [](const json& p) { ASSERT_EQ(p["count"], 1); expect_user(p["content"][0]); EXPECT_EQ(p["content"][0]["username"], "sakura"); }},
      {"/api/app2/users/search/%D0%BC%D0%B8%D1%80",  // "мир"
       [](const json& p) { ASSERT_EQ(p["count"], 1); EXPECT_EQ(p["content"][0]["username"], "Мирон"); }},
      {"/api/users/friends/my?size=5&page=0",
       [](const json& p) { EXPECT_EQ(p["count"], 7); ASSERT_EQ(p["content"].size(), 5u); expect_user(p["content"][0]["target"]); }},
      {"/api/users/friends/my?size=5&page=1", [](const json& p) { EXPECT_EQ(p["content"].size(), 2u); }},
      {"/api/users/friends/requests/received?size=5&page=0",
       [](const json& l) { ASSERT_EQ(l.size(), 3u); EXPECT_TRUE(l[0]["id"].is_number()); expect_user(l[0]["sender"]); }},
      {"/api/users/friends/status/sakura", [](const json& s) { EXPECT_EQ(s, "friend"); }},
      {"/api/users/friends/status/yuki", [](const json& s) { EXPECT_EQ(s, "sended"); }},
      {"/api/users/friends/status/takumi", [](const json& s) { EXPECT_EQ(s, "received"); }},
      {"/api/users/friends/status/%D0%9C%D0%B8%D1%80%D0%BE%D0%BD", [](const json& s) { EXPECT_EQ(s, "none"); }},
      {"/api/events/presense?users=sakura,ren,yuki",
       [](const json& l) {
         // Three users were asked for, but yuki has only an open request from demo and is no
         // friend, so no record of hers may appear.
         ASSERT_GE(l.size(), 2u);
         for (auto& p : l) {
           EXPECT_TRUE(p["username"] == "sakura" || p["username"] == "ren");
           EXPECT_TRUE(p["updated_at"].is_number() && p["anime_title"].is_string() && p["episode"].is_number_integer());
           EXPECT_TRUE(p["translation"].is_string() && p["time"].is_number());
         }
       }},
      {"/api/i", [](const json& i) { EXPECT_TRUE(i["country"].is_string() && i["city"].is_string() && i["ip"].is_string()); }},
      {"/api/kodik/kivora/list/1",
       [](const json& l) { ASSERT_FALSE(l.empty()); for (auto& m : l) { EXPECT_EQ(m["anime_id"], 1); EXPECT_TRUE(m["quality"] == 1080 || m["quality"] == 2160); EXPECT_TRUE(m["translation"].is_string() && m["episode"].is_number_integer()); } }},
      {"/api/skips/find/1/1",
       [](const json& l) {
         std::set<std::string> kinds;
         // The conditional expression in the loop picks which of the two variables is set to true.
         // Both end up true only if the list holds moderated and unmoderated moments alike.
         bool moderated = false, unmoderated = false;
         for (auto& m : l) {
           EXPECT_TRUE(m["id"].is_number() && m["from"].is_number() && m["to"].is_number() && m["translation"].is_string());
           kinds.insert(m["momentType"]);
           (m["moderated"].get<bool>() ? moderated : unmoderated) = true;
         }
         EXPECT_GE(kinds.size(), 2u);
         EXPECT_TRUE(moderated && unmoderated);
       }},
  };
  for (const auto& c : cases) {
    // Adds the path to any failure reported from inside the check, which otherwise would not tell
    // which case it belongs to.
    SCOPED_TRACE(c.path);
    auto answer = service().get(c.path, token);
    // Unlike an ASSERT inside a check, this one stands in the test body, so a wrong status ends
    // the whole table.
    ASSERT_EQ(answer.status, 200) << answer.body;
    c.check(answer.json());
  }
}

// Takes friendships through their states, and the order matters: each expected status follows from
// the calls before it. The same PUT serves for asking and for accepting, and the status code tells
// which of them happened.
TEST_F(EndpointShapes, FriendOperationsChangeTheGraph) {
  auto sakura = service().sign_in("sakura", "sakura12345").first;
  // Asks with the token given as `as`, so that one pair of users can be looked at from both sides.
  auto status = [&](const std::string& name, const std::string& as) {
    return service().get("/api/users/friends/status/" + name, as).json();
  };
  // Takumi had already asked, so this accepts: 200, friends go from 7 to 8 and received requests
  // from 3 to 2.
  EXPECT_EQ(service().request("PUT", "/api/users/friends/requests/takumi", "", {{"Authorization", "Bearer " + token}}).status, 200);
  EXPECT_EQ(status("takumi", token), "friend");
  EXPECT_EQ(service().get("/api/users/friends/my?size=5&page=0", token).json()["count"], 8);
  EXPECT_EQ(service().get("/api/users/friends/requests/received?size=5&page=0", token).json().size(), 2u);

  EXPECT_EQ(service().request("DELETE", "/api/users/friends/sakura", "", {{"Authorization", "Bearer " + token}}).status, 200);
  EXPECT_EQ(status("sakura", token), "none");
  // One removal must clear the friendship for both users, not only for the one who asked for it.
  EXPECT_EQ(status("demo", sakura), "none");

  // Nothing is pending between the two now, so this creates a request and gives 201.
  EXPECT_EQ(service().request("PUT", "/api/users/friends/requests/sakura", "", {{"Authorization", "Bearer " + token}}).status, 201);
  EXPECT_EQ(status("sakura", token), "sended");
  EXPECT_EQ(status("demo", sakura), "received");
  // Asking again while the first request is open is a conflict, not a second request.
  EXPECT_EQ(service().request("PUT", "/api/users/friends/requests/sakura", "", {{"Authorization", "Bearer " + token}}).status, 409);
  // The name in the path is the other party: sakura names demo and thereby accepts his request.
  EXPECT_EQ(service().request("PUT", "/api/users/friends/requests/demo", "", {{"Authorization", "Bearer " + sakura}}).status, 200);
  EXPECT_EQ(status("demo", sakura), "friend");
}

TEST_F(EndpointShapes, SavedProgressBecomesTheResumePoint) {
  json save = {{"anime_id", 5}, {"number", 4}, {"translation", "AniLibria"}, {"time", 21}, {"duration", 40}};
  ASSERT_EQ(service().post_json("/api/episodes/saves/save", save, token).status, 200);
  auto saves = service().get("/api/episodes/saves/anime/5?size=1", token).json();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["episode"]["number"], 4);
  EXPECT_EQ(saves[0]["time"], 21);
  // The seeded list begins with 1, so the save must have moved title 5 to the front.
  EXPECT_EQ(service().get("/api/episodes/saves/recently", token).json()[0], 5);
  // The translation may be left out. This second save of the same episode must be the one read
  // back, with time 30 in place of 21.
  save.erase("translation");
  save["time"] = 30;
  ASSERT_EQ(service().post_json("/api/episodes/saves/save", save, token).status, 200);
  EXPECT_EQ(service().get("/api/episodes/saves/anime/5?size=1", token).json()[0]["time"], 30);
}

TEST_F(EndpointShapes, UploadedAvatarAndBannerAreServed) {
  // The eight signature bytes of a PNG followed by plain text. It is no picture that could be
  // decoded, so it can only come back equal if the service hands out the stored bytes untouched.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "new avatar bytes";
  // The boundary must match the one in the header below. The line break before the closing
  // boundary belongs to the delimiter, not to the file.
  const std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"a.png\"\r\n"
                           "Content-Type: image/png\r\n\r\n" + png + "\r\n--XyZ--\r\n";
  std::map<std::string, std::string> headers = {{"Authorization", "Bearer " + token},
                                                {"Content-Type", "multipart/form-data; boundary=XyZ"}};
  auto before = service().get("/media/user/demo/60");
  ASSERT_EQ(before.status, 200);
  // Makes sure the old avatar differs; otherwise the equality after the upload would prove
  // nothing.
  EXPECT_NE(before.body, png);
  ASSERT_EQ(service().request("POST", "/api/media/a/upload/avatar", body, headers).status, 200);
  auto after = service().get("/media/user/demo/60");
  EXPECT_EQ(after.body, png);
  EXPECT_EQ(after.headers["content-type"], "image/png");
  ASSERT_EQ(service().request("POST", "/api/media/a/upload/banner", body, headers).status, 200);
  EXPECT_EQ(service().get("/media/userbanner/demo").body, png);
  // The upload must touch the sender's picture only.
  EXPECT_NE(service().get("/media/user/sakura/60").body, png);
}

TEST_F(EndpointShapes, VideoSourcesFollowTheDemoOrigins) {
  // An alt parameter without a value counts as not set and leads to /media/hls/, while alt=true
  // leads to /media/alt/hls/.
  auto own = service().get("/vs/kodik/additional/2/1?translation=AniLibria&alt=", token).json();
  ASSERT_EQ(own.size(), 4u);
  EXPECT_EQ(own[0]["quality"], 2160);
  EXPECT_EQ(own[0]["uploader"], "Хикари");
  EXPECT_EQ(own[0]["translation"], "AniLibria");
  std::string src = own[0]["src"];
  EXPECT_NE(src.find("/media/hls/"), std::string::npos);
  auto alt = service().get("/vs/kodik/additional/2/1?translation=AniLibria&alt=true", token).json();
  EXPECT_NE(alt[0]["src"].get<std::string>().find("/media/alt/hls/"), std::string::npos);
  EXPECT_EQ(service().get(src.substr(service().base().size())).status, 404) << "the test media folder has no clip2";

  // The translation is asked for in capitals, so its spelling need not match the source's own
  // name.
  auto lib = service().get("/vs/videos/sources/3/1?translation=ANILIBRIA&source=anilibria&ip=0.0.0.0&rnd=1", token).json();
  ASSERT_EQ(lib.size(), 3u);
  EXPECT_EQ(lib[0]["srcName"], "AniLibria");
  // A source kept for signed-in viewers: its stream with a session, the marker without one.
  auto auth_path = "/vs/videos/sources/11/1?translation=AniDUB&source=kodik&ip=0.0.0.0&rnd=1";
  auto signed_in = service().get(auth_path, token).json();
  ASSERT_EQ(signed_in.size(), 1u);
  EXPECT_NE(signed_in[0]["src"].get<std::string>().find("/media/hls/"), std::string::npos);
  // Without a valid session the answer is still a list with one entry, only with the marker in
  // place of a stream, whereas /api/users/me refuses such a token with 401.
  for (std::string bad : {"", "not-a-token"}) {
    auto signed_out = service().get(auth_path, bad).json();
    ASSERT_EQ(signed_out.size(), 1u);
    EXPECT_EQ(signed_out[0]["src"], "only_auth") << "token: " << bad;
  }
  auto mp4 = service().get("/vs/kodik/additional/16/1?translation=AniLibria", token).json();
  ASSERT_EQ(mp4.size(), 1u);
  EXPECT_EQ(mp4[0]["src"].get<std::string>().substr(mp4[0]["src"].get<std::string>().size() - 3), "mp4");
  // A translation with no source is an empty list, not an error, and both source endpoints must
  // agree on that.
  EXPECT_TRUE(service().get("/vs/kodik/additional/20/1?translation=Dream%20Cast", token).json().empty());
  EXPECT_TRUE(service().get("/vs/videos/sources/20/1?translation=Dream%20Cast&source=kodik&ip=1.1.1.1&rnd=2", token).json().empty());

  // The semicolons inside the error text must survive. The classification is a string here; an
  // array in its place is refused with 400.
  json report = {{"classification", "v3_get_sources;"}, {"error", "kivora; boom; address"}};
  EXPECT_EQ(service().post_json("/vs/reports/catch/", report, token).status, 201);
  auto reports = service().get("/test-control/reports").json();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["error"], "kivora; boom; address");
  // The report does not name its sender, so the name can only come from the token.
  EXPECT_EQ(reports[0]["username"], "demo");
}

TEST_F(EndpointShapes, OutsidePlayerPageAndSitePages) {
  auto link = service().get("/api/videos/kodiklink/3", token);
  ASSERT_EQ(link.status, 200);
  // The answer is the bare link as text. It must begin with the service's own base, because the
  // next line cuts that many characters off to get the path.
  ASSERT_EQ(link.body.rfind(service().base(), 0), 0u) << link.body;
  auto page = service().get(link.body.substr(service().base().size()));
  EXPECT_EQ(page.status, 200);
  for (const char* key : {"kodik_player_time_update", "kodik_player_duration_update", "kodik_player_current_episode"})
    EXPECT_NE(page.body.find(key), std::string::npos) << key;
  // The page's data has its own address, the page path with "/data" added.
  auto data = service().get(link.body.substr(service().base().size()) + "/data").json();
  ASSERT_EQ(data["episodes"].size(), 8u);
  EXPECT_GE(data["episodes"][0]["translations"].size(), 2u);
  // The code from the query must appear in the page, where the user can read it.
  EXPECT_EQ(service().get("/site/auth/email?code=123456").body.find("123456") != std::string::npos, true);
  auto mirror = service().get("/mirror/anime/1");
  EXPECT_NE(mirror.body.find("Сад медных облаков"), std::string::npos);
}

TEST_F(EndpointShapes, CorsAnswersTheClientOrigin) {
  // A browser sends this question by itself before a cross-origin request with an Authorization
  // header. It carries no token, so it has to be answered without one.
  auto preflight = service().request("OPTIONS", "/api/users/me", "",
                                     {{"Origin", "app://kivora"}, {"Access-Control-Request-Method", "GET"},
                                      {"Access-Control-Request-Headers", "authorization,content-type"}});
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.headers["access-control-allow-origin"], "app://kivora");
  // This search is case-sensitive: the names are asked for in lower case but expected back in
  // their usual spelling. Browsers ignore the case.
  EXPECT_NE(preflight.headers["access-control-allow-headers"].find("Authorization"), std::string::npos);
  EXPECT_NE(preflight.headers["access-control-allow-headers"].find("Content-Type"), std::string::npos);
  // The proxy path holds host and port and then the path to fetch. Here it points back at the
  // service itself, and the content type must come through.
  auto poster = service().request("GET", "/proxy/127.0.0.1:" + std::to_string(service().port()) + "/media/posters/1.jpg",
                                  "", {{"Origin", "app://kivora"}});
  EXPECT_EQ(poster.status, 200);
  EXPECT_EQ(poster.headers["access-control-allow-origin"], "app://kivora");
  EXPECT_EQ(poster.headers["content-type"], "image/jpeg");
}

TEST_F(EndpointShapes, TestControlInjectsFaultsAndSetsConnectionInfo) {
  // The fault is used up by the first matching request, so the second call gets the real answer.
  json fault = {{"path", "/api/users/me"}, {"status", 503}, {"times", 1}};
  ASSERT_EQ(service().post_json("/test-control/faults", fault).status, 201);
  EXPECT_EQ(service().get("/api/users/me", token).status, 503);
  EXPECT_EQ(service().get("/api/users/me", token).status, 200) << "the fault was for one request";

  // With no status given, the broken body goes out with 200, so only parsing can reveal it. The
  // json() helper then returns a discarded value instead of throwing.
  ASSERT_EQ(service().post_json("/test-control/faults", {{"path", "/api/anime/filter"}, {"body", "{not json"}}).status, 201);
  auto broken = service().get("/api/anime/filter?size=1");
  EXPECT_EQ(broken.status, 200);
  EXPECT_TRUE(broken.json().is_discarded());
  // That fault was given no number of times, so it is removed before the next step.
  ASSERT_EQ(service().request("DELETE", "/test-control/faults").status, 200);

  // A media file and a JSON answer sent in pieces arrive whole, with their length announced.
  ASSERT_EQ(service().post_json("/test-control/faults", {{"path", "/media/"}, {"prefix", true}, {"piece_bytes", 3}, {"piece_ms", 1}}).status, 201);
  ASSERT_EQ(service().post_json("/test-control/faults", {{"path", "/api/i"}, {"piece_bytes", 5}, {"piece_ms", 1}, {"times", 1}}).status, 201);
  auto pieces = service().get("/media/posters/1.jpg");
  // The file is 14 bytes long, 3 of signature and 11 of text, so pieces of 3 bytes make five
  // writes, the last one of 2.
  EXPECT_EQ(pieces.body, "\xff\xd8\xff poster one");
  // The length is that of the whole file, not of a piece, so a client can show progress from the
  // start.
  EXPECT_EQ(pieces.headers["content-length"], std::to_string(pieces.body.size()));
  EXPECT_EQ(service().get("/api/i").json()["country"], "DE");
  ASSERT_EQ(service().request("DELETE", "/test-control/faults").status, 200);

  ASSERT_EQ(service().post_json("/test-control/faults", {{"path", "/api/i"}, {"delay_ms", 300}}).status, 201);
  // The steady clock is not affected when the system time is set, so the measured wait stays
  // correct.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(service().get("/api/i").status, 200);
  // Slightly less than the 300 ms asked for, to allow for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(280));

  ASSERT_EQ(service().request("PUT", "/test-control/connection", R"({"country":"ru","city":"Казань","ip":"203.0.113.9"})").status, 200);
  // Compares the whole object, so an extra field would fail as well, and the city shows that text
  // outside ASCII is kept.
  EXPECT_EQ(service().get("/api/i").json(), json({{"country", "ru"}, {"city", "Казань"}, {"ip", "203.0.113.9"}}));
}

}  // namespace
}  // namespace kivora::service::testing
