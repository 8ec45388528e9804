// Discord presence against a fake Discord IPC server on a temporary XDG_RUNTIME_DIR.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge/dispatcher.h"
#include "discord/discord_rpc.h"
#include "discord/ipc_client.h"
#include "discord/presence_command.h"

namespace kivora::discord {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binds without listening, and the caller owns the descriptor returned. Missing folders are
// created first because bind does not make them.
int bound_socket(const fs::path& path) {
  fs::create_directories(path.parent_path());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and its last byte is left alone, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
  return fd;
}

// A socket file left behind by a Discord that is gone: connecting to it is refused.
void leave_stale_socket(const fs::path& path) { ::close(bound_socket(path)); }

struct Received {
  std::uint32_t opcode;
  std::string json;
};

// Plays a local Discord client for one connection and records every frame it receives.
class FakeDiscord {
 public:
  // How the server reacts to the first frame: READY at once, READY after a ping has been answered,
  // nothing at all, or a close frame.
  enum class Answer { Ready, PingThenReady, Silent, Refuse };

  FakeDiscord(const fs::path& path, Answer answer) : path_(path), answer_(answer) {
    // The socket listens before the constructor returns, so a test can connect at once, even if
    // the thread has not reached accept yet. The thread starts last, when the members it uses are
    // built.
    listener_ = bound_socket(path);
    ::listen(listener_, 4);
    thread_ = std::thread([this] { serve(); });
  }

  ~FakeDiscord() {
    // Without this the thread could stay blocked in accept or read, and join would not return.
    quit();
    thread_.join();
  }

  // Waits until `count` frames have arrived and answers them all.
  std::vector<Received> frames(std::size_t count) {
    // Waits at most 5 seconds and then returns a copy of what has arrived, which may be fewer than
    // `count`; callers therefore check the size.
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, 5s, [&] { return frames_.size() >= count; });
    return frames_;
  }

  // Waits until the server has closed its side of the connection.
  void wait_closed() {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, 5s, [&] { return closed_; });
  }

  // Discord quits: its connection and its socket go away.
  void quit() {
    // The descriptors are only shut down here, which wakes a blocked accept or read; the thread
    // closes them itself under the same mutex. A second call, as from the destructor, finds -1 for
    // those already closed and skips them.
    std::lock_guard lock(mutex_);
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    ::unlink(path_.c_str());
  }

 private:
  // A stream may return fewer bytes than asked for, so reading goes on until `size` is reached.
  // False means the connection ended or failed first.
  bool read_exact(int fd, char* out, std::size_t size) {
    while (size > 0) {
      ssize_t n = ::read(fd, out, size);
      if (n <= 0) return false;
      out += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool read_frame(int fd) {
    unsigned char header[8];
    if (!read_exact(fd, reinterpret_cast<char*>(header), 8)) return false;
    // Puts four bytes together, lowest first. The opcode is at offset 0 and the length of the text
    // at offset 4.
    auto u32 = [&](int at) {
      return std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 |
             std::uint32_t(header[at + 2]) << 16 | std::uint32_t(header[at + 3]) << 24;
    };
    std::string json(u32(4), '\0');
    if (!read_exact(fd, json.data(), json.size())) return false;
    // Locked only after the blocking reads; otherwise quit could not get the mutex to end them.
    std::lock_guard lock(mutex_);
    frames_.push_back({u32(0), json});
    arrived_.notify_all();
    return true;
  }

  void write_frame(int fd, std::uint32_t opcode, const std::string& json) {
    std::string bytes;
    // The opcode and the length go out lowest byte first, mirroring read_frame. MSG_NOSIGNAL below
    // turns a write to a closed connection into an error instead of a SIGPIPE that would end the
    // test program.
    for (std::uint32_t value : {opcode, static_cast<std::uint32_t>(json.size())}) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char(value >> shift));
    }
    bytes += json;
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  void serve() {
    int fd = ::accept(listener_, nullptr, nullptr);
    {
      // One connection is enough, so the listener is closed right after accept. The lock keeps
      // quit from using the descriptor while it is being closed.
      std::lock_guard lock(mutex_);
      ::close(listener_);
      listener_ = -1;
      // Accept fails when quit comes before a client has connected.
      if (fd < 0) return;
      client_ = fd;
    }
    // The first frame is the handshake, and nothing is sent before it arrives.
    if (read_frame(fd)) {
      const std::string ready = R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})";
      switch (answer_) {
        case Answer::PingThenReady:
          // An unrelated DISPATCH event comes first and must not be taken for READY. Then READY is
          // held back until the client has sent a frame in reply to the ping.
          write_frame(fd, 1, R"({"cmd":"DISPATCH","evt":"SOMETHING_ELSE"})");
          write_frame(fd, 3, R"({"ping":7})");
          if (read_frame(fd)) write_frame(fd, 1, ready);
          break;
        case Answer::Ready:
          write_frame(fd, 1, ready);
          break;
        case Answer::Refuse:
          write_frame(fd, 2, R"({"code":4000,"message":"Invalid Client ID"})");
          break;
        case Answer::Silent:
          break;
      }
      // Frames are recorded until the connection ends, whatever the mode, but only the modes that
      // sent READY answer them.
      while (read_frame(fd)) {
        if (answer_ == Answer::Ready || answer_ == Answer::PingThenReady) {
          write_frame(fd, 1, R"({"cmd":"SET_ACTIVITY","evt":null,"data":{}})");
        }
      }
    }
    // Closing and resetting to -1 happen under one lock, so quit cannot shut down a descriptor
    // number that has been given to something else. `closed_` is set last, so wait_closed returns
    // only after the close.
    std::lock_guard lock(mutex_);
    ::close(client_);
    client_ = -1;
    closed_ = true;
    arrived_.notify_all();
  }

  fs::path path_;
  Answer answer_;
  int listener_ = -1;
  int client_ = -1;
  std::thread thread_;
  // Held while the thread changes the descriptors, `frames_` and `closed_`, which the test's
  // thread also uses.
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Received> frames_;
  bool closed_ = false;
};

class DiscordPresence : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array. A new
    // folder for each test keeps a Discord running on the machine from being found.
    char folder[] = "/tmp/kivora-discord-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    runtime_ = folder;
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime_);
  }

  std::unique_ptr<IpcClient> connect() { return IpcClient::connect("1176938125414862848", 2s); }

  // Runs update_rich_presence as the page would; answers the error text, or "" on success.
  static std::string update(const bridge::Dispatcher& dispatcher, const bridge::Json& args) {
    // This text remains if the reply is not called during dispatch. A success with a value other
    // than null is reported too, since the command should answer null.
    std::string outcome = "no answer";
    dispatcher.dispatch("update_rich_presence", args,
                        bridge::Reply([&](bool ok, const bridge::Json& value, const std::string& error) {
                          outcome = ok ? (value.is_null() ? "" : "non-null answer") : error;
                        }));
    return outcome;
  }

  // A complete set of arguments in which only the details vary; tests for bad input remove or
  // change one field.
  static bridge::Json watching(const std::string& details) {
    return {{"details", details}, {"stateText", "3 серия (AniLibria)"}, {"largeImage", "nlsl_xkohv_sdn"}};
  }

  fs::path runtime_;
};

TEST_F(DiscordPresence, HandshakeCountsOnlyAfterReadyAndAnswersPings) {
  FakeDiscord discord(runtime_ / "discord-ipc-0", FakeDiscord::Answer::PingThenReady);
  auto client = connect();
  ASSERT_NE(client, nullptr);

  // Frame 0 is the handshake and frame 1 the pong. The pong uses opcode 4 and must carry the
  // ping's text unchanged.
  auto frames = discord.frames(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].opcode, 0u);
  EXPECT_EQ(nlohmann::json::parse(frames[0].json),
            nlohmann::json::parse(R"({"v":1,"client_id":"1176938125414862848"})"));
  EXPECT_EQ(frames[1].opcode, 4u);
  EXPECT_EQ(frames[1].json, R"({"ping":7})");
}

TEST_F(DiscordPresence, FindsDiscordPastStaleAndMissingSockets) {
  struct Case {
    std::vector<std::string> stale;
    std::string live;
  };
  // The search must go on past a refused socket to the next number, then to the next folder, and
  // must also cope with numbers and folders that do not exist.
  const Case cases[] = {
      {{"discord-ipc-0"}, "discord-ipc-1"},
      {{"discord-ipc-0", "discord-ipc-9"}, "app/com.discordapp.Discord/discord-ipc-0"},
      {{"app/com.discordapp.Discord/discord-ipc-0"}, "snap.discord/discord-ipc-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    // Sockets from the case before would change the search, so the folder is emptied first. The
    // earlier server has already been stopped at the end of its loop round.
    fs::remove_all(runtime_);
    fs::create_directories(runtime_);
    for (const std::string& name : c.stale) leave_stale_socket(runtime_ / name);
    FakeDiscord discord(runtime_ / c.live, FakeDiscord::Answer::Ready);
    EXPECT_NE(connect(), nullptr);
  }
}

TEST_F(DiscordPresence, UpdateSendsSetActivityForThisProcess) {
  FakeDiscord discord(runtime_ / "discord-ipc-0", FakeDiscord::Answer::Ready);
  DiscordRPC rpc(connect());
  bridge::Dispatcher dispatcher;
  register_presence_command(dispatcher, rpc, "Kivora — аниме");

  EXPECT_EQ(update(dispatcher, watching("Смотрит Фрирен в 4К")), "");
  EXPECT_EQ(update(dispatcher, watching("Смотрит аниме в 4К")), "");

  // One handshake and two updates make three frames, so the loop below starts at index 1.
  auto frames = discord.frames(3);
  ASSERT_EQ(frames.size(), 3u);
  std::vector<std::string> nonces;
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(frames[i].opcode, 1u);
    auto command = nlohmann::json::parse(frames[i].json);
    EXPECT_EQ(command["cmd"], "SET_ACTIVITY");
    // The fake server and the client share one process, so the expected pid is the test's own.
    EXPECT_EQ(command["args"]["pid"], ::getpid());
    nonces.push_back(command["nonce"]);
    EXPECT_EQ(command["args"]["activity"]["state"], "3 серия (AniLibria)");
    EXPECT_EQ(command["args"]["activity"]["assets"],
              nlohmann::json::parse(R"({"large_image":"nlsl_xkohv_sdn","large_text":"Kivora — аниме"})"));
  }
  EXPECT_EQ(nlohmann::json::parse(frames[1].json)["args"]["activity"]["details"], "Смотрит Фрирен в 4К");
  EXPECT_EQ(nlohmann::json::parse(frames[2].json)["args"]["activity"]["details"], "Смотрит аниме в 4К");
  // Two updates over the same connection must not reuse a nonce.
  EXPECT_NE(nonces[0], nonces[1]);
}

TEST_F(DiscordPresence, DiscordGoneAnswersTheWriteFailureEveryTime) {
  FakeDiscord discord(runtime_ / "discord-ipc-0", FakeDiscord::Answer::Ready);
  DiscordRPC rpc(connect());
  bridge::Dispatcher dispatcher;
  register_presence_command(dispatcher, rpc, "Kivora");
  discord.frames(1);
  discord.quit();
  // Waiting until the server has closed its end makes the next write fail for certain; without it
  // the update could still slip through.
  discord.wait_closed();

  const std::string broken_pipe = std::strerror(EPIPE);
  EXPECT_EQ(update(dispatcher, watching("a")), broken_pipe);
  // The second update must give the same error, so a failed write does not change how later ones
  // are answered.
  EXPECT_EQ(update(dispatcher, watching("b")), broken_pipe);
}

TEST_F(DiscordPresence, WithoutDiscordUpdatesAnswerNotInitialized) {
  // The only socket refuses connections, so connect returns null and DiscordRPC is built without a
  // client. The command still exists and answers with a text of its own.
  leave_stale_socket(runtime_ / "discord-ipc-0");
  DiscordRPC rpc(connect());
  bridge::Dispatcher dispatcher;
  register_presence_command(dispatcher, rpc, "Kivora");
  EXPECT_EQ(update(dispatcher, watching("a")), "Discord RPC client is not initialized");
}

TEST_F(DiscordPresence, DiscordThatNeverReadiesIsGivenUp) {
  // Silence must end through the 100 ms limit, and a close frame must count as a failed handshake.
  // Each server removes its socket file when destroyed, so the second one can bind the same path.
  for (auto answer : {FakeDiscord::Answer::Silent, FakeDiscord::Answer::Refuse}) {
    FakeDiscord discord(runtime_ / "discord-ipc-0", answer);
    EXPECT_EQ(IpcClient::connect("1", 100ms), nullptr);
    EXPECT_EQ(discord.frames(1).at(0).opcode, 0u) << "the handshake reached the server";
  }
}

TEST_F(DiscordPresence, RefusesMissingOrNonTextArguments) {
  // No client is given, yet the errors below are about the arguments: they are checked before the
  // missing client is noticed.
  DiscordRPC rpc(nullptr);
  bridge::Dispatcher dispatcher;
  register_presence_command(dispatcher, rpc, "Kivora");
  bridge::Json no_state = watching("a");
  no_state.erase("stateText");
  bridge::Json numeric_image = watching("a");
  numeric_image["largeImage"] = 5;
  EXPECT_EQ(update(dispatcher, no_state), "invalid args `stateText`: expected a text");
  EXPECT_EQ(update(dispatcher, numeric_image), "invalid args `largeImage`: expected a text");
}

}  // namespace
}  // namespace kivora::discord
