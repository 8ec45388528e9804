// The trickle fault: a route's body goes at the given bytes per second, its whole length announced
// at once, until the faults are removed, when the rest goes at once.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

constexpr const char* kSegment = "/media/hls/clip1/720/seg_000.m4s";

// A plain socket that reads an answer as it comes, each read waiting at most 10 s.
class SlowReader {
 public:
  explicit SlowReader(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("cannot connect");
  }
  ~SlowReader() { close(fd_); }

  void send_get(const std::string& target) {
    std::string text = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd_, text.data(), text.size(), 0);
  }
  // Reads until `done` holds for what came so far; false when a read ends or waits too long first.
  template <typename Done>
  bool read_until(Done done) {
    char buffer[4096];
    while (!done(answer)) {
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      answer.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  std::string body() const {
    auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
  }

  std::string answer;

 private:
  int fd_;
};

class TrickleFault : public ServiceTest {};

TEST_F(TrickleFault, SendsTheBodySlowlyUntilTheFaultsGo) {
  std::string segment(20000, '\0');
  for (size_t i = 0; i < segment.size(); ++i) segment[i] = static_cast<char>(i * 7);
  std::ofstream(service().media_dir() + "/hls/clip1/720/seg_000.m4s", std::ios::binary) << segment;

  ASSERT_EQ(service().post_json("/test-control/faults", {{"path", "/media/hls/"}, {"prefix", true}, {"bytes_per_second", 0}}).status, 400);
  ASSERT_EQ(service().post_json("/test-control/faults", {{"path", "/media/hls/"}, {"prefix", true}, {"bytes_per_second", 1000}}).status, 201);
  EXPECT_EQ(service().get("/test-control/faults").json()[0]["bytes_per_second"], 1000);

  SlowReader reader(service().port());
  reader.send_get(kSegment);
  ASSERT_TRUE(reader.read_until([](const std::string& got) {
    auto head = got.find("\r\n\r\n");
    return head != std::string::npos && got.size() > head + 4;
  }));
  EXPECT_EQ(reader.answer.rfind("HTTP/1.1 200", 0), 0u) << reader.answer.substr(0, 200);
  EXPECT_NE(reader.answer.find("Content-Length: 20000"), std::string::npos) << "the whole length is announced";
  // at 1000 bytes per second the first slices are a small part of the body
  EXPECT_LT(reader.body().size(), segment.size() / 2);

  ASSERT_EQ(service().request("DELETE", "/test-control/faults").status, 200);
  ASSERT_TRUE(reader.read_until([&](const std::string&) { return reader.body().size() >= segment.size(); }))
      << "the rest did not come once the faults were removed: " << reader.body().size();
  EXPECT_EQ(reader.body(), segment);

  auto logged = service().get(std::string("/test-control/requests?path=") + kSegment).json();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["status"], 200);
}

}  // namespace
}  // namespace kivora::service::testing
