// Test control of the friendship graph: extra friends made up on demand, and the graph as read back.

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

// Adds friends to a user through the test control and reads the result both as the client would,
// page by page, and as a plain graph of friends, sent and received requests. The numbers rest on
// the seeded graph, in which demo has seven friends.
class ControlFriends : public ServiceTest {};

TEST_F(ControlFriends, AddedFriendsArePagedAfterTheSeededOnes) {
  json friends = json::array();
  for (const char* name : {"ami", "rin", "yui", "kou", "sei"}) friends.push_back({{"username", name}, {"level", 4}});
  // Already a friend of demo, so this entry adds nothing: six are sent, but the count goes from 7
  // to 7 + 5 = 12.
  friends.push_back({{"username", "ren"}});
  auto added = service().post_json("/test-control/friends", {{"username", "demo"}, {"friends", friends}});
  ASSERT_EQ(added.status, 201) << added.body;
  EXPECT_EQ(added.json()["count"], 12);

  auto token = service().sign_in("demo", "demo12345").first;
  // Pages count from 0, so page 2 of size 5 skips ten entries. The seven seeded friends and ami,
  // rin and yui fill those, leaving kou and sei.
  auto last = service().get("/api/users/friends/my?size=5&page=2", token).json();
  EXPECT_EQ(last["count"], 12);
  ASSERT_EQ(last["content"].size(), 2u);
  EXPECT_EQ(last["content"][0]["target"]["username"], "kou");
  EXPECT_EQ(last["content"][1]["target"]["username"], "sei");
  EXPECT_EQ(last["content"][1]["target"]["level"], 4);
  // a made-up user has no password to sign in with
  EXPECT_EQ(service().post_json("/api/app2/auth/login", {{"username", "ami"}, {"password", ""}}).status, 401);

  // Read from the other side, to show that the friendship was stored for both users.
  auto graph = service().get("/test-control/friends/ami").json();
  EXPECT_EQ(graph, json({{"friends", {"demo"}}, {"sent", json::array()}, {"received", json::array()}}));
}

TEST_F(ControlFriends, GraphListsFriendsAndOpenRequests) {
  auto graph = service().get("/test-control/friends/demo").json();
  // Arrays compare in order, so the names must come back sorted.
  EXPECT_EQ(graph["friends"], json({"haru", "hina", "kaito", "mei", "ren", "sakura", "sora"}));
  EXPECT_EQ(graph["sent"], json({"yuki"}));
  EXPECT_EQ(graph["received"], json({"aoi", "nanami", "takumi"}));
}

TEST_F(ControlFriends, RefusesBadRequestsAndChangesNothing) {
  struct Case {
    json body;
    int status;
  };
  // In turn: an unknown user, no friends list, a user befriending himself, and a friend given as a
  // bare string.
  for (const auto& [body, status] : {
           Case{{{"username", "nobody"}, {"friends", json::array()}}, 404},
           Case{{{"username", "demo"}}, 400},
           Case{{{"username", "demo"}, {"friends", {{{"username", "ami"}}, {{"username", "demo"}}}}}, 400},
           Case{{{"username", "demo"}, {"friends", {"ami"}}}, 400},
       }) {
    EXPECT_EQ(service().post_json("/test-control/friends", body).status, status) << body.dump();
  }
  EXPECT_EQ(service().get("/test-control/friends/demo").json()["friends"].size(), 7u);
  // In the third case ami is valid and comes before the refused entry. That she does not exist
  // shows that a request is applied as a whole or not at all.
  EXPECT_EQ(service().get("/test-control/friends/ami").status, 404);
}

}  // namespace
}  // namespace kivora::service::testing
