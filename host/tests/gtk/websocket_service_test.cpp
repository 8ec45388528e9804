// The WebSocket service against a loopback server that sends raw frames of every kind, well
// formed or not, before and after a close: each reaches the page as a record or a failure text,
// the connection ends with a close record or a failure, and the host stays up.
#include "platform/gtk/websocket_service.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "websocket/ws_message.h"

namespace kivora::gtk {
namespace {

using bridge::Json;
using namespace std::chrono_literals;

// One server frame: FIN set unless `more`, never masked unless `masked`.
std::string frame(int opcode, const std::string& payload, bool more = false, bool masked = false) {
  // Builds the bytes by hand so that a test can send frames a correct server would not, such as
  // masked or fragmented control frames. Payloads must stay below 65536 bytes, as the 64-bit
  // length form is not written.
  std::string bytes;
  // The top bit marks the last fragment: a complete text frame starts with 81, a first fragment of
  // one with 01.
  bytes.push_back(static_cast<char>((more ? 0x00 : 0x80) | opcode));
  const char mask_bit = masked ? char(0x80) : char(0);
  if (payload.size() < 126) {
    bytes.push_back(static_cast<char>(mask_bit | static_cast<char>(payload.size())));
  } else {
    // The value 126 says that the length follows in two bytes, high byte first: 200 gives 126, 0,
    // 200.
    bytes.push_back(static_cast<char>(mask_bit | 126));
    bytes.push_back(static_cast<char>(payload.size() >> 8));
    bytes.push_back(static_cast<char>(payload.size() & 0xff));
  }
  if (!masked) return bytes + payload;
  const std::string key = "\x01\x02\x03\x04";
  std::string hidden = payload;
  // Each payload byte is combined with one of the four key bytes in turn, so "m" (6d) under the
  // first key byte 01 is sent as 6c.
  for (size_t i = 0; i < hidden.size(); ++i) hidden[i] = static_cast<char>(hidden[i] ^ key[i % 4]);
  return bytes + key + hidden;
}

// The code comes first in two bytes, high byte first, so 1000 becomes 03 e8, and the reason text
// follows.
std::string close_payload(int code, const std::string& reason) {
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xff)} + reason;
}

// Computes the server's proof of the handshake from the client's key: the key joined to a fixed
// text, hashed with SHA-1 and written in base64. The head must contain the key header.
std::string accept_key(const std::string& head) {
  const std::string name = "sec-websocket-key: ";
  std::string lower = head;
  // Header names may come in any case, so the search runs on a lowered copy. The key itself is
  // case-sensitive and is cut from the original, where the positions are the same.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto at = lower.find(name);
  const std::string key = head.substr(at + name.size(), head.find("\r\n", at) - at - name.size());
  GChecksum* sha1 = g_checksum_new(G_CHECKSUM_SHA1);
  // This constant is set by the WebSocket standard and is the same for every connection.
  const std::string input = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  g_checksum_update(sha1, reinterpret_cast<const guchar*>(input.data()), static_cast<gssize>(input.size()));
  guint8 digest[20];
  // Passed in as the room available and changed to the bytes written, 20 for SHA-1.
  gsize length = sizeof digest;
  g_checksum_get_digest(sha1, digest, &length);
  g_checksum_free(sha1);
  gchar* encoded = g_base64_encode(digest, length);
  std::string text(encoded);
  // GLib allocated this string, so it is copied above and released with GLib's own function.
  g_free(encoded);
  return text;
}

// Reads what the client sends until it has gone quiet for `idle` or closed the connection.
void drain(int fd, std::chrono::milliseconds idle) {
  char buffer[512];
  pollfd waiting{fd, POLLIN, 0};
  // The wait starts again after each read, so idle measures silence, not the total time.
  while (::poll(&waiting, 1, static_cast<int>(idle.count())) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
}

// Waits for the client's close frame (opcode 8).
void await_client_close(int fd) {
  unsigned char head[2];
  pollfd waiting{fd, POLLIN, 0};
  // Gives up after 5 s of silence or when the connection ends, so a client that never closes
  // cannot hold the server's thread forever.
  while (::poll(&waiting, 1, 5000) > 0 && ::recv(fd, head, 1, 0) == 1) {
    if ((head[0] & 0x0f) == 0x8) return;
  }
}

// Accepts a WebSocket connection, completes the handshake and writes `frames` (in one go with the
// handshake answer when `with_handshake`).
class FrameServer {
 public:
  // The callback owns the frames and calls a static function, so it does not depend on this
  // object's address.
  FrameServer(std::vector<std::string> frames, bool with_handshake, bool after_client_close)
      : server_([frames = std::move(frames), with_handshake, after_client_close](
                    int fd, const std::string& head, const std::atomic<bool>&) {
          serve(fd, head, frames, with_handshake, after_client_close);
        }) {}
  std::string address() const { return "ws://127.0.0.1:" + std::to_string(server_.port()) + "/events"; }

 private:
  static void serve(int fd, const std::string& head, const std::vector<std::string>& frame_list, bool with_handshake,
                    bool after_client_close) {
    std::string out =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " + accept_key(head) + "\r\n\r\n";
    std::string frames;
    for (const std::string& f : frame_list) frames += f;
    if (with_handshake) {
      // Joined to the handshake answer so that one send carries both, and the client may find
      // frames behind the head it is still reading. The list is then cleared so that they are not
      // sent twice.
      out += frames;
      frames.clear();
    }
    ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
    // Must come before the frames are sent: it makes them arrive after the client has begun to
    // close.
    if (after_client_close) await_client_close(fd);
    if (!frames.empty()) ::send(fd, frames.data(), frames.size(), MSG_NOSIGNAL);
    // Reads what the client still sends before the socket is closed. Closing with unread input can
    // reset the connection and lose frames that the client has not read yet.
    drain(fd, 300ms);
  }

  LoopbackServer server_;
};

// A delivery in a few words: "Text hi", "Binary 1,2", "Pong", "Close 1000 bye" or "failure".
std::string describe(const Json& message) {
  // A failure arrives as a plain string and a record as an object. The "?" matches no expected
  // delivery, so a string without "error" fails the test.
  if (message.is_string()) return message.get<std::string>().find("error") != std::string::npos ? "failure" : "?";
  const std::string type = message["type"];
  const Json& data = message["data"];
  if (type == "Close") return "Close " + std::to_string(data["code"].get<int>()) + " " + data["reason"].get<std::string>();
  if (type == "Text") return "Text " + data.get<std::string>();
  std::string bytes;
  // A space goes before the first byte and commas before the others, so 1 and 255 after Binary
  // give "Binary 1,255". An empty list leaves the type alone, which is also what a pong is
  // expected to give, even one sent with data.
  for (const Json& byte : data) bytes += (bytes.empty() ? " " : ",") + std::to_string(byte.get<int>());
  return type + bytes;
}

bool ends_connection(const std::string& delivery) { return delivery == "failure" || delivery.rfind("Close", 0) == 0; }

// Runs the main context by hand, without blocking, until the condition holds. The callbacks run
// inside the iteration on this same thread, so the conditions can read plain variables without a
// lock.
template <typename Predicate>
bool run_until(Predicate done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct Session {
  std::vector<std::string> deliveries;
  bool closed = false;  // a delivery that ends the connection has arrived
};

Session exchange(const FrameServer& server, bool client_closes) {
  // Declared before the service, whose callback writes to it by reference.
  Session session;
  bridge::Dispatcher dispatcher;
  WebSocketService service([&session](bridge::EventName event, const Json& payload) {
    EXPECT_EQ(event.text(), websocket::kMessageEvent);
    session.deliveries.push_back(describe(payload["message"]));
    // libsoup reports a protocol fault with an error and then the close; the close ends it.
    if (session.deliveries.back() != "failure" || payload["message"] == websocket::kDroppedFailure) {
      // Once set, the flag stays set, even if a later delivery does not end the connection.
      session.closed = session.closed || ends_connection(session.deliveries.back());
    }
  });
  service.register_operations(dispatcher);
  std::optional<long long> id;
  std::string refused;
  dispatcher.dispatch("websocket.connect", {{"url", server.address()}, {"headers", Json::array()}},
                      bridge::Reply([&](bool ok, const Json& value, const std::string& error) {
                        // Both outcomes set the id, with -1 for a refusal, so the wait below ends
                        // either way and the refusal text can be checked.
                        ok ? id = value.get<long long>() : (refused = error, id = -1);
                      }));
  EXPECT_TRUE(run_until([&] { return id.has_value(); }, 10s)) << "no answer to connect";
  EXPECT_EQ(refused, "");
  // Without a connection no close would come, and the wait further down would run its full 20 s.
  if (!id || *id < 0) return session;
  if (client_closes && id && *id > 0) {
    // The answer to the disconnect is ignored; its effect is seen in the deliveries.
    dispatcher.dispatch("websocket.disconnect", {{"id", *id}}, bridge::Reply([](bool, const Json&, const std::string&) {}));
  }
  EXPECT_TRUE(run_until([&] { return session.closed; }, 20s)) << "the connection never ended";
  // Lets the service drop the ended connection before it goes itself.
  run_until([] { return !g_main_context_pending(nullptr); }, 2s);
  return session;
}

TEST(WebSocketService, EveryFrameKindIsDeliveredOrRefusedWithoutEndingTheHost) {
  // Ends most cases, so that a client that accepted the earlier frames gets a regular close.
  const std::string bye = frame(0x8, close_payload(1000, "bye"));
  struct Case {
    const char* what;
    std::vector<std::string> frames;
    std::vector<std::string> expected;  // the deliveries, in order; "…" stands for any ending
    bool with_handshake = false;
    bool client_closes = false;
  };
  // The raw strings carry explicit lengths because they can hold a zero byte, and the split
  // literal keeps "abc" from being read as part of the hex escape. The cut-off frame announces
  // 4096 bytes (10 00) but sends three. F1 is a final text frame with all three reserved bits set.
  // The pong of 126 bytes is one past the limit for control frames.
  const Case cases[] = {
      {"pong with data", {frame(0xA, "hi"), bye}, {"Pong", "Close 1000 bye"}},
      {"empty pong", {frame(0xA, ""), bye}, {"Pong", "Close 1000 bye"}},
      {"pong in the handshake's packet", {frame(0xA, "x"), bye}, {"Pong", "Close 1000 bye"}, true},
      {"ping is answered, not delivered", {frame(0x9, "p"), frame(0x9, ""), bye}, {"Close 1000 bye"}},
      {"text and empty text", {frame(0x1, "hi"), frame(0x1, ""), bye}, {"Text hi", "Text ", "Close 1000 bye"}},
      {"binary and empty binary", {frame(0x2, "\x01\xff"), frame(0x2, ""), bye},
       {"Binary 1,255", "Binary", "Close 1000 bye"}},
      {"fragmented text", {frame(0x1, "he", true), frame(0xA, "c"), frame(0x0, "llo"), bye},
       {"Pong", "Text hello", "Close 1000 bye"}},
      {"close without a code", {frame(0x8, "")}, {"Close 1005 "}},
      {"close then pong and text", {bye, frame(0xA, "late"), frame(0x1, "late")}, {"Close 1000 bye"}},
      {"pong after the client's close", {frame(0xA, "z"), frame(0x1, "t"), bye}, {"…"}, false, true},
      {"going away", {frame(0x8, close_payload(1001, ""))}, {"Close 1001 "}},
      {"text that is not UTF-8", {frame(0x1, "\xc3\x28"), bye}, {"failure", "…"}},
      {"close with a one-byte payload", {frame(0x8, "\x03")}, {"failure", "…"}},
      {"unknown opcode", {frame(0x3, "?"), bye}, {"failure", "…"}},
      {"masked by the server", {frame(0xA, "m", false, true), bye}, {"failure", "…"}},
      {"fragmented pong", {frame(0xA, "a", true), bye}, {"failure", "…"}},
      {"pong longer than 125 bytes", {frame(0xA, std::string(126, 'p')), bye}, {"…"}},
      {"reserved bits", {std::string("\xF1\x01x", 3), bye}, {"failure", "…"}},
      {"continuation without a start", {frame(0x0, "x"), bye}, {"failure", "…"}},
      {"cut off inside a frame", {std::string("\x81\x7e\x10\x00" "abc", 7)}, {"failure"}},
      {"nothing after the handshake", {}, {"failure"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameServer server(c.frames, c.with_handshake, c.client_closes);
    const Session session = exchange(server, c.client_closes);
    // Needed before the calls to back() below, which require at least one delivery.
    ASSERT_FALSE(session.deliveries.empty());
    EXPECT_TRUE(ends_connection(session.deliveries.back()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // From here on any ending will do, since the connection may end with a close record or
      // another failure; that it did end was checked above.
      if (c.expected[i] == "…") break;
      // Stops the test before it reads past the end when too few deliveries came.
      ASSERT_LT(i, session.deliveries.size());
      EXPECT_EQ(session.deliveries[i], c.expected[i]) << "delivery " << i;
    }
    if (c.expected.back() != "…") {
      // Catches extra deliveries that the loop does not see, such as a pong or text sent after the
      // server's close.
      EXPECT_EQ(session.deliveries.size(), c.expected.size());
    }
  }
}

}  // namespace
}  // namespace kivora::gtk
