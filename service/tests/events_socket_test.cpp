// The live events channel: the token check at the handshake, watch data becoming presence, and
// dropping connections through the test-control API.

#include <algorithm>
#include <chrono>

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

// A websocket client run from the test's own thread: the callbacks fire only while wait_until
// iterates the default main context. They hold a raw pointer to this object, so it must stay at
// one address while connected.
struct Socket {
  SoupSession* session = soup_session_new();
  SoupWebsocketConnection* connection = nullptr;
  // Stays 0 until open has read the answer to the handshake.
  int status = 0;
  bool done = false;
  bool closed = false;
  std::vector<std::string> received;

  // A refused handshake leaves connection null, and g_object_unref needs a real object.
  ~Socket() {
    if (connection) g_object_unref(connection);
    g_object_unref(session);
  }

  // Iterates without blocking, so the five-second deadline is checked even when no event is due.
  // The last call of pred decides the result, so a condition met in the final iteration still
  // counts.
  template <typename Pred>
  bool wait_until(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, FALSE);
    return pred();
  }

  // Turns the asynchronous handshake into a blocking call. A refusal returns normally, with
  // connection null and status holding the HTTP code, so callers check connection before sending.
  void open(int port, const std::string& authorization) {
    auto address = "ws://127.0.0.1:" + std::to_string(port) + "/api/events/ws/connect";
    SoupMessage* msg = soup_message_new("GET", address.c_str());
    // An empty string sends no Authorization header at all, rather than one with an empty value.
    if (!authorization.empty())
      soup_message_headers_replace(soup_message_get_request_headers(msg), "Authorization", authorization.c_str());
    soup_session_websocket_connect_async(
        session, msg, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* self = static_cast<Socket*>(data);
          GError* error = nullptr;
          // Returns null and sets error on a refusal. The error is only freed, because the tests
          // judge a refusal by its status.
          self->connection = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
          g_clear_error(&error);
          self->done = true;
        },
        this);
    wait_until([&] { return done; });
    status = static_cast<int>(soup_message_get_status(msg));
    g_object_unref(msg);
    if (!connection) return;
    // The handlers are attached before the main context runs again, so a message sent right after
    // the handshake is not lost. The unary plus turns the lambda into the plain function pointer
    // that G_CALLBACK casts.
    g_signal_connect(connection, "message", G_CALLBACK(+[](SoupWebsocketConnection*, gint, GBytes* bytes, gpointer data) {
                       gsize size = 0;
                       auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                       // The string is built from pointer and size because GBytes carries its own
                       // length and promises no closing zero.
                       static_cast<Socket*>(data)->received.emplace_back(text, size);
                     }), this);
    g_signal_connect(connection, "closed", G_CALLBACK(+[](SoupWebsocketConnection*, gpointer data) {
                       static_cast<Socket*>(data)->closed = true;
                     }), this);
  }

  // Needs an open connection. The count taken before sending tells a new reply from older ones,
  // and whichever message comes next counts as the reply. On a timeout it returns without a sign,
  // leaving received as it was.
  void send(const std::string& text) {
    size_t before = received.size();
    soup_websocket_connection_send_text(connection, text.c_str());
    wait_until([&] { return received.size() > before; });
  }
};

class EventsSocket : public ServiceTest {};

TEST_F(EventsSocket, HandshakeNeedsAValidBearerToken) {
  auto [access, refresh] = service().sign_in("demo", "demo12345");
  struct Case { std::string header; int status; };
  // In order: no header, an unknown token, a refresh token where an access token is needed, and a
  // good access token without its scheme.
  for (const auto& c : std::vector<Case>{{"", 401}, {"Bearer made-up", 401}, {"Bearer " + refresh, 401}, {access, 401}}) {
    Socket socket;
    socket.open(service().port(), c.header);
    EXPECT_EQ(socket.connection, nullptr) << c.header;
    EXPECT_EQ(socket.status, c.status) << c.header;
  }
  Socket good;
  good.open(service().port(), "Bearer " + access);
  ASSERT_NE(good.connection, nullptr);
  // Exactly 1, so the four refused handshakes are not counted as open.
  EXPECT_EQ(service().get("/test-control/ws").json()["open"], 1);
}

TEST_F(EventsSocket, WatchDataBecomesTheNewestPresence) {
  auto access = service().sign_in("sakura", "sakura12345").first;
  Socket socket;
  socket.open(service().port(), "Bearer " + access);
  ASSERT_NE(socket.connection, nullptr);
  json message = {{"key", "send_watch_data"},
                  {"value", {{"anime_id", 9}, {"episode", 3}, {"translation", "ТО Дубляжная"}, {"time", 27},
                             {"agent", "Desktop App"}, {"anime_title", "Пепел и вишня"}}}};
  // Returns once the service has replied, so the presence list below is read after the message was
  // handled.
  socket.send(message.dump());
  ASSERT_FALSE(socket.received.empty());
  EXPECT_EQ(json::parse(socket.received.back())["key"], "ok");

  auto list = service().get("/api/events/presense?users=sakura", access).json();
  ASSERT_FALSE(list.empty());
  // The user may have several entries and the test relies on no order, so it looks for the largest
  // updated_at. Starting from list[0] is why the list must not be empty.
  json newest = list[0];
  for (auto& p : list)
    if (p["updated_at"].get<double>() > newest["updated_at"].get<double>()) newest = p;
  EXPECT_EQ(newest["anime_title"], "Пепел и вишня");
  EXPECT_EQ(newest["episode"], 3);
  EXPECT_EQ(newest["translation"], "ТО Дубляжная");
  EXPECT_EQ(newest["time"], 27);
  // Seconds since the Unix epoch, with fractions, as updated_at is expected to be. A value in
  // milliseconds would miss the 5.0 tolerance by far.
  auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(newest["updated_at"].get<double>(), now, 5.0);

  // Valid JSON with the right key, but anime_id is a string instead of a number. The next message
  // does not parse as JSON.
  socket.send(R"({"key":"send_watch_data","value":{"anime_id":"nine","episode":1}})");
  EXPECT_EQ(json::parse(socket.received.back())["key"], "error");
  socket.send("not json at all");
  EXPECT_EQ(json::parse(socket.received.back())["key"], "error");
  // An equal size shows that neither rejected message added an entry.
  auto unchanged = service().get("/api/events/presense?users=sakura", access).json();
  EXPECT_EQ(unchanged.size(), list.size());
}

TEST_F(EventsSocket, TestControlDropsLiveConnections) {
  auto access = service().sign_in("demo", "demo12345").first;
  Socket socket;
  socket.open(service().port(), "Bearer " + access);
  ASSERT_NE(socket.connection, nullptr);
  auto dropped = service().post_json("/test-control/ws/drop", {{"mode", "abort"}});
  EXPECT_EQ(dropped.json()["dropped"], 1);
  // The HTTP call above does not run this socket's signal handlers, so closed can turn true only
  // once the main context is iterated here.
  EXPECT_TRUE(socket.wait_until([&] { return socket.closed; }));
  EXPECT_EQ(service().get("/test-control/ws").json()["open"], 0);
}

TEST_F(EventsSocket, TestControlNamesTheUserOfEachOpenConnectionAndCountsAttempts) {
  // The counter is compared as a difference, so the test holds whatever number it starts from.
  auto before = service().get("/test-control/ws/users").json()["attempts"].get<int>();
  auto demo = service().sign_in("demo", "demo12345").first;
  auto sakura = service().sign_in("sakura", "sakura12345").first;
  // All three live to the end of the test, which keeps first and second open while the users are
  // listed.
  Socket refused, first, second;
  refused.open(service().port(), "Bearer made-up");
  first.open(service().port(), "Bearer " + demo);
  second.open(service().port(), "Bearer " + sakura);
  ASSERT_NE(first.connection, nullptr);
  ASSERT_NE(second.connection, nullptr);

  auto answer = service().get("/test-control/ws/users").json();
  auto users = answer["users"].get<std::vector<std::string>>();
  // The order in which the service lists users is not part of the check.
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users, (std::vector<std::string>{"demo", "sakura"}));
  // The refused handshake counts as an attempt too: one refused and two opened make 3, while users
  // names only two.
  EXPECT_EQ(answer["attempts"].get<int>() - before, 3);
}

}  // namespace
}  // namespace kivora::service::testing
