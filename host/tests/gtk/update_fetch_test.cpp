// Downloads from the update host against a loopback server that misbehaves on purpose, with short
// limits: each ends with its reason instead of waiting or growing without end.
#include "platform/gtk/update_fetch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "loopback_server.h"

namespace kivora::gtk {
namespace {

using namespace std::chrono_literals;

// Writes to the client; false once it has gone away.
bool send_text(int fd, const std::string& text) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that would
  // end the test process. A partial send counts as false too.
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// One piece of a chunked body: the size in hex, the data and a line end, so 4096 bytes start with
// "1000". The closing chunk of size zero is never sent by these tests, so such a body has no end.
std::string chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

// The update host: each request answered by `behaviour`, its head kept.
class UpdateHost {
 public:
  using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;

  // The callback runs on the server's thread, while the test reads the heads from its own.
  explicit UpdateHost(Behaviour behaviour)
      : server_([this, behaviour = std::move(behaviour)](int fd, const std::string& head,
                                                          const std::atomic<bool>& stopping) {
          {
            // The lock covers only the append. A behaviour may run until the server stops, and
            // holding the lock that long would block heads().
            std::lock_guard lock(heads_mutex_);
            heads_.push_back(head);
          }
          behaviour(fd, stopping);
        }) {}
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
  std::string address() const { return origin() + "/update/package.tar.gz"; }
  // The request heads received so far, in order.
  std::vector<std::string> heads() const {
    // A copy is returned, so the caller can look at it while the server thread adds more.
    std::lock_guard lock(heads_mutex_);
    return heads_;
  }

 private:
  mutable std::mutex heads_mutex_;
  std::vector<std::string> heads_;
  LoopbackServer server_;  // last, so that its thread ends before the heads go
};

// The finished flag is needed because an empty error alone would look the same for a success and
// for a fetch that never reported back.
struct Outcome {
  bool finished = false;
  std::string error;  // empty when the body arrived whole
  std::string body;
  std::chrono::steady_clock::duration took{};
};

// Makes the asynchronous fetch look like a plain call: it runs a main loop until the final
// callback quits it, then returns what the callbacks gathered.
Outcome fetch(const UpdateFile& file, const update::DownloadLimits& limits) {
  SoupSession* session = soup_session_new();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  // The callbacks capture locals by reference, which holds because the loop below runs until the
  // result arrives. The first turns any status but 200 into a failure such as "status 404", the
  // second collects the body, and the third records the end.
  fetch_update_file(session, file, limits,
                    {[](guint status, std::optional<std::uint64_t>) {
                       return status == SOUP_STATUS_OK ? Result<Done>::success({})
                                                       : Result<Done>::failure("status " + std::to_string(status));
                     },
                     [&outcome](std::string_view piece) {
                       // The piece is only a view, so its bytes are copied at once.
                       outcome.body.append(piece);
                       return Result<Done>::success({});
                     },
                     [&](const Result<Done>& result) {
                       outcome.finished = true;
                       if (!result.ok()) outcome.error = result.error();
                       outcome.took = std::chrono::steady_clock::now() - start;
                       g_main_loop_quit(loop);
                     }});
  // A fetch that never finishes fails the test instead of hanging it.
  const guint guard = g_timeout_add_seconds(20, [](gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }, loop);
  g_main_loop_run(loop);
  // The guard removes itself when it fires, so it is removed here only if the fetch finished
  // first. Left in place, it would later quit a loop that has been freed.
  if (outcome.finished) g_source_remove(guard);
  g_main_loop_unref(loop);
  g_object_unref(session);
  return outcome;
}

// Has no blank line yet: each behaviour adds its length or chunked header and ends the head
// itself.
const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\n";

TEST(UpdateFetch, MisbehavingServersEndWithTheirReason) {
  // The first value is the largest body and the second the deadline. With quick, a body stops at
  // 64 KiB; roomy allows 64 MiB, so a steady stream meets its 2 s deadline long before its size
  // limit.
  const update::DownloadLimits quick{64 * 1024, 3s, 2048, 1s};
  const update::DownloadLimits roomy{std::uint64_t{64} << 20, 2s, 2048, 1s};
  struct Case {
    const char* what;
    update::DownloadLimits limits;
    UpdateHost::Behaviour behaviour;
    const char* reason;  // part of the error; nullptr when the body arrives whole
    // For a whole body this is the exact size. For a failure it is an upper bound, and zero means
    // that the size is not checked.
    size_t body_size;    // what reached the receiver
  };
  const Case cases[] = {
      {"a whole body", quick,
       [](int fd, auto&) { send_text(fd, kHead + "Content-Length: 20000\r\n\r\n" + std::string(20000, 'p')); },
       nullptr, 20000},
      {"more than announced is not taken", quick,
       [](int fd, auto&) { send_text(fd, kHead + "Content-Length: 1000\r\n\r\n" + std::string(5000, 'p')); },
       nullptr, 1000},
      {"ends before the announced length", quick,
       [](int fd, auto&) { send_text(fd, kHead + "Content-Length: 5000\r\n\r\n" + std::string(2500, 'p')); },
       "прервалась", 2500},
      {"announces more than the largest size", quick,
       [](int fd, auto&) { send_text(fd, kHead + "Content-Length: 10485760\r\n\r\n" + std::string(1000, 'p')); },
       "больше допустимых 64 КиБ", 0},
      {"never ends", quick,
       [](int fd, const std::atomic<bool>& stopping) {
         // A chunked body announces no length, so the limit can only be found by counting: 16
         // chunks of 4096 bytes fill the 64 KiB.
         send_text(fd, kHead + "Transfer-Encoding: chunked\r\n\r\n");
         while (!stopping && send_text(fd, chunk(std::string(4096, 'p')))) std::this_thread::sleep_for(5ms);
       },
       "больше допустимых 64 КиБ", 64 * 1024},
      {"trickles", quick,
       [](int fd, const std::atomic<bool>& stopping) {
         // The announced 50000 bytes are within the size limit, so only the pace can fail: 10
         // bytes every 100 ms is about 100 bytes a second.
         send_text(fd, kHead + "Content-Length: 50000\r\n\r\n");
         while (!stopping && send_text(fd, std::string(10, 'p'))) std::this_thread::sleep_for(100ms);
       },
       "слишком медленно", 0},
      {"silent after the request", quick,
       [](int, const std::atomic<bool>& stopping) {
         while (!stopping) std::this_thread::sleep_for(20ms);
       },
       "слишком медленно", 0},
      {"fast enough but past the deadline", roomy,
       [](int fd, const std::atomic<bool>& stopping) {
         // About 40 KiB a second is not slow, and in 2 s it comes to some 80 KiB. That would pass
         // the limit of quick, which is why this case uses roomy.
         send_text(fd, kHead + "Transfer-Encoding: chunked\r\n\r\n");
         while (!stopping && send_text(fd, chunk(std::string(4096, 'p')))) std::this_thread::sleep_for(100ms);
       },
       "не завершилась за 2 с", 0},
  };
  for (const auto& c : cases) {
    // A new server for each case. Its destructor sets the stopping flag, which ends behaviours
    // that loop.
    UpdateHost server(c.behaviour);
    // The flag allows plain http to loopback, which this server needs.
    const Outcome outcome = fetch({server.address(), true}, c.limits);
    ASSERT_TRUE(outcome.finished) << c.what;
    if (c.reason == nullptr) {
      EXPECT_EQ(outcome.error, "") << c.what;
      EXPECT_EQ(outcome.body, std::string(c.body_size, 'p')) << c.what;
      continue;
    }
    EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << c.what << ": " << outcome.error;
    // How much reaches the receiver before a failure depends on timing, so only the upper bound is
    // checked.
    if (c.body_size > 0) {
      EXPECT_LE(outcome.body.size(), c.body_size) << c.what;
    }
    // The 2 s of slack allow for a busy machine; a fetch that ran on until the 20 s guard would
    // still fail.
    EXPECT_LT(outcome.took, c.limits.deadline + 2s) << c.what;
  }
}

TEST(UpdateFetch, RedirectsAreFollowedOnlyToProtectedAddresses) {
  const update::DownloadLimits limits{64 * 1024, 5s, 0, 2s};
  struct Case {
    const char* what;
    const char* location;  // a path is on the same server
    bool loopback_http;
    const char* reason;  // part of the error; nullptr when the redirect is followed
  };
  const Case cases[] = {
      {"on the same loopback server in a development build", "/update/moved.json", true, nullptr},
      {"to plain http elsewhere", "http://192.0.2.1/update/manifest.json", true, "незащищённый адрес"},
      {"to loopback http in a release build", "/update/moved.json", false, "незащищённый адрес"},
      {"to another scheme", "ftp://127.0.0.1/manifest.json", true, "незащищённый адрес"},
  };
  for (const auto& c : cases) {
    // Counted on the server's thread, and declared before the server so that it outlives that
    // thread.
    std::atomic<int> served = 0;
    UpdateHost server([&](int fd, auto&) {
      // The first request gets the redirect, and a later one the two-byte body.
      if (served++ == 0)
        send_text(fd, std::string("HTTP/1.1 302 Found\r\nLocation: ") + c.location + "\r\nContent-Length: 0\r\n\r\n");
      else
        send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\npp");
    });
    const Outcome outcome = fetch({server.address(), c.loopback_http, "application/json"}, limits);
    ASSERT_TRUE(outcome.finished) << c.what;
    // Taken once, after the fetch has ended, so the checks below all look at the same list.
    const auto heads = server.heads();
    if (c.reason == nullptr) {
      EXPECT_EQ(outcome.error, "") << c.what;
      EXPECT_EQ(outcome.body, "pp") << c.what;
      ASSERT_EQ(heads.size(), 2u) << c.what;
      // A search limited to position 0 is a test for a prefix.
      EXPECT_EQ(heads[1].rfind("GET /update/moved.json ", 0), 0u) << c.what << ": " << heads[1];
      // The header must be sent again with the redirected request, not just with the first.
      EXPECT_NE(heads[1].find("Accept: application/json\r\n"), std::string::npos) << c.what << ": " << heads[1];
    } else {
      EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << c.what << ": " << outcome.error;
      EXPECT_EQ(outcome.body, "") << c.what;
      // The redirect was refused before a second request went out. In the release case this also
      // shows that the first address is requested even with the flag off; the refusal concerns the
      // redirect's target.
      EXPECT_EQ(heads.size(), 1u) << c.what;
    }
    // Stops here if nothing arrived, as the next line reads the first head.
    ASSERT_FALSE(heads.empty()) << c.what;
    EXPECT_NE(heads[0].find("Accept: application/json\r\n"), std::string::npos) << c.what << ": " << heads[0];
  }
}

TEST(UpdateFetch, EndlessRedirectsEnd) {
  UpdateHost server([](int fd, auto&) {
    send_text(fd, "HTTP/1.1 302 Found\r\nLocation: /update/again\r\nContent-Length: 0\r\n\r\n");
  });
  // No third value is given, so no Accept header is expected in the request.
  const Outcome outcome = fetch({server.address(), true}, {64 * 1024, 5s, 0, 2s});
  ASSERT_TRUE(outcome.finished);
  EXPECT_NE(outcome.error.find("слишком много раз"), std::string::npos) << outcome.error;
  // The first request and five followed redirects; the sixth redirect ends the fetch.
  EXPECT_EQ(server.heads().size(), 6u);
  EXPECT_EQ(server.heads()[0].find("Accept:"), std::string::npos);
}

}  // namespace
}  // namespace kivora::gtk
