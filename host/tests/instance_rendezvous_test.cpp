// The single-instance rendezvous between real processes on a temporary folder.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "instance/rendezvous_folder.h"
#include "instance/single_instance.h"

namespace kivora::instance {
namespace {

namespace fs = std::filesystem;

// The structure starts zeroed and at most size minus one bytes are copied, so the path always ends
// in a null byte.
sockaddr_un address_of(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  return address;
}

// False covers both a timeout and a failed poll. A peer that hung up counts as readable, since
// poll reports a hang-up without being asked, so the end of a stream wakes the caller too.
bool wait_readable(int fd, int timeout_ms) {
  pollfd waiting{fd, POLLIN, 0};
  return ::poll(&waiting, 1, timeout_ms) > 0;
}

class InstanceRendezvous : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. Each test gets a folder of its own and so its own socket.
    char folder[] = "/tmp/kivora-instance-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Serves launches on `server` the way the main loop does: every connection is read as its bytes
  // arrive, none is waited on. Stops once `count` launches have arrived, `until` holds, or
  // nothing happens for a while.
  static std::vector<Launch> serve(InstanceServer& server, std::size_t count,
                                   const std::function<bool()>& until = [] { return false; }) {
    std::vector<Launch> launches;
    std::vector<std::unique_ptr<LaunchConnection>> reading;
    const auto take = [&](const Launch& launch) { launches.push_back(launch); };
    int idle_ms = 0;
    while (launches.size() < count && !until()) {
      std::vector<pollfd> fds{{server.fd(), POLLIN, 0}};
      for (const auto& connection : reading) fds.push_back({connection->fd(), POLLIN, 0});
      const int ready = ::poll(fds.data(), fds.size(), 100);
      // Quiet time adds up in steps of 100 ms, so 100 silent polls in a row, about 10 seconds, end
      // the loop. Any activity resets the sum. After such a stop the result holds fewer launches
      // than asked for, and the callers' checks fail instead of hanging.
      if (ready < 0 || (ready == 0 && (idle_ms += 100) >= 10000)) break;
      if (ready == 0) continue;
      idle_ms = 0;
      // Entry i of the poll list belongs to connection i - 1, as entry 0 is the server. Going
      // backwards keeps that pairing true while finished connections are erased. New connections
      // are accepted only afterwards, because they have no entry in this round's list.
      for (std::size_t i = fds.size() - 1; i >= 1; --i) {
        if (fds[i].revents != 0 && !reading[i - 1]->read_available(take)) reading.erase(reading.begin() + (i - 1));
      }
      if (fds[0].revents != 0) {
        while (auto connection = server.accept_one()) reading.push_back(std::move(connection));
      }
    }
    return launches;
  }

  // Connecting succeeds as soon as the listening socket queues the peer, so a test can connect and
  // then accept on the same thread. The caller owns the returned descriptor and closes it.
  int connect_peer() const {
    int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = address_of(folder_ / kSocketName);
    EXPECT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return peer;
  }

  fs::path folder_;
};

TEST_F(InstanceRendezvous, SecondLaunchIsHandedToTheFirst) {
  Claim first = claim_instance(folder_, {{"kivora"}, "/"});
  ASSERT_EQ(first.role, Role::Primary);
  ASSERT_NE(first.server, nullptr);

  const Launch second{{"kivora", "zelt://anime?id=9"}, "/home/user"};
  // The later launch needs the first instance to answer, so it runs on its own thread while this
  // one serves. Without the async policy the call could be deferred until get(), after serve had
  // already given up.
  auto handed = std::async(std::launch::async, [&] { return claim_instance(folder_, second); });
  auto launches = serve(*first.server, 1);

  Claim outcome = handed.get();
  EXPECT_EQ(outcome.role, Role::HandedOff);
  EXPECT_EQ(outcome.server, nullptr);
  EXPECT_EQ(launches, std::vector<Launch>{second});
}

TEST_F(InstanceRendezvous, SocketLeftByACrashedInstanceDoesNotBlockTheNextStart) {
  pid_t crashed = ::fork();
  if (crashed == 0) {
    Claim claim = claim_instance(folder_, {{"kivora"}, "/"});
    // Leaving this way skips destructors, so the socket file stays behind, and it also keeps the
    // child from running on into the rest of the test program.
    std::_Exit(claim.role == Role::Primary ? 0 : 1);  // dies without cleaning up
  }
  int status = 0;
  ::waitpid(crashed, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Without the leftover socket the claim below would prove nothing.
  ASSERT_TRUE(fs::exists(folder_ / kSocketName));

  Claim next = claim_instance(folder_, {{"kivora"}, "/"});
  EXPECT_EQ(next.role, Role::Primary);
}

TEST_F(InstanceRendezvous, TwentyLaunchesAtOnceLeaveOneInstance) {
  constexpr int kLaunches = 20;
  // The pipe is a starting gate. Each child blocks in read until no write end is open anywhere,
  // and then sees the end of the stream. That is why every child closes its own copy first: a copy
  // left open would keep the gate shut.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kLaunches; ++i) {
    pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char go;
      (void)!::read(start[0], &go, 1);
      Claim claim = claim_instance(folder_, {{"kivora", "zelt://anime?id=" + std::to_string(i)}, "/"});
      if (claim.role == Role::Primary) {
        // Exit codes carry the outcome to the parent: 10 is the primary that received the 19 other
        // launches, 11 a primary that missed some, 0 a launch handed over, and 20 any other role.
        std::_Exit(serve(*claim.server, kLaunches - 1).size() == kLaunches - 1 ? 10 : 11);
      }
      std::_Exit(claim.role == Role::HandedOff ? 0 : 20);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);  // every child starts now

  std::vector<int> codes;
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gets -1, which matches none of the expected codes.
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 10), 1) << "one instance that got every launch";
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), kLaunches - 1) << "all others handed over";
}

TEST_F(InstanceRendezvous, MalformedMessageIsDroppedWithoutAcknowledgement) {
  Claim first = claim_instance(folder_, {{"kivora"}, "/"});
  ASSERT_EQ(first.role, Role::Primary);

  int peer = connect_peer();
  ASSERT_EQ(::write(peer, "{\"args\":1}", 10), 10);
  ::shutdown(peer, SHUT_WR);

  bool called = false;
  ASSERT_TRUE(wait_readable(first.server->fd(), 5000));
  auto connection = first.server->accept_one();
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(wait_readable(connection->fd(), 5000));
  EXPECT_FALSE(connection->read_available([&](const Launch&) { called = true; }));
  // Destroying the connection closes the server's side. The read below depends on it: with that
  // side still open and nothing sent, it would block instead of returning 0.
  connection.reset();
  EXPECT_FALSE(called);
  char answer;
  EXPECT_EQ(::read(peer, &answer, 1), 0) << "closed without an acknowledgement";
  ::close(peer);
}

TEST_F(InstanceRendezvous, LaunchArrivingSlowlyIsReadPieceByPieceWithoutWaiting) {
  Claim first = claim_instance(folder_, {{"kivora"}, "/"});
  ASSERT_EQ(first.role, Role::Primary);
  const Launch later{{"kivora", "zelt://anime?id=3"}, "/"};
  const std::string message = encode_launch(later);

  int peer = connect_peer();
  ASSERT_TRUE(wait_readable(first.server->fd(), 5000));
  auto connection = first.server->accept_one();
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(first.server->accept_one(), nullptr) << "no other launch is waiting";

  std::vector<Launch> launches;
  const auto take = [&](const Launch& launch) { launches.push_back(launch); };
  EXPECT_TRUE(connection->read_available(take)) << "nothing has arrived yet, and nothing is waited for";
  for (char byte : message) {
    ASSERT_EQ(::write(peer, &byte, 1), 1);
    ASSERT_TRUE(wait_readable(connection->fd(), 5000));
    // The result stays true even after the last byte, when the text is already complete. Only the
    // end of the stream, made by the shutdown below, finishes the message and delivers the launch.
    EXPECT_TRUE(connection->read_available(take));
  }
  ::shutdown(peer, SHUT_WR);
  ASSERT_TRUE(wait_readable(connection->fd(), 5000));
  EXPECT_FALSE(connection->read_available(take));
  EXPECT_EQ(launches, std::vector<Launch>{later});
  char answer = 0;
  EXPECT_EQ(::read(peer, &answer, 1), 1);
  EXPECT_EQ(answer, kLaunchTaken);
  ::close(peer);
}

TEST_F(InstanceRendezvous, LaunchOverTheSizeLimitIsRefusedAndTheLaterLaunchKnows) {
  Claim first = claim_instance(folder_, {{"kivora"}, "/"});
  ASSERT_EQ(first.role, Role::Primary);

  // Arguments as a command line can hold them: many, each under the kernel's limit for one.
  const Launch huge{std::vector<std::string>(10, std::string(120 * 1024, 'a')), "/"};
  // Ten arguments of 120 KiB make 1,228,800 bytes before any encoding. Serving has to go on
  // meanwhile, as the sender is still writing and waiting for its answer.
  auto handed = std::async(std::launch::async, [&] { return claim_instance(folder_, huge); });
  // No launch is expected to arrive, so the count alone would keep the loop going until its idle
  // limit. The zero wait only asks whether the sender has finished and does not block.
  auto launches = serve(*first.server, 1, [&] {
    return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });

  Claim outcome = handed.get();
  EXPECT_EQ(outcome.role, Role::Refused);
  EXPECT_TRUE(launches.empty());

  const Launch fits{{"kivora", "zelt://anime?id=4"}, "/"};
  auto next = std::async(std::launch::async, [&] { return claim_instance(folder_, fits); });
  EXPECT_EQ(serve(*first.server, 1), std::vector<Launch>{fits}) << "the running instance still takes launches";
  EXPECT_EQ(next.get().role, Role::HandedOff);
}

TEST_F(InstanceRendezvous, UnusableFolderMeansAnIndependentInstance) {
  EXPECT_EQ(claim_instance(folder_ / "missing", {{"kivora"}, "/"}).role, Role::Independent);
  // This folder exists, so only its length is in the way: 120 characters alone exceed the 108
  // bytes Linux allows for a socket path.
  const fs::path too_long = folder_ / std::string(120, 'x');
  fs::create_directories(too_long);
  EXPECT_EQ(claim_instance(too_long, {{"kivora"}, "/"}).role, Role::Independent);
}

TEST_F(InstanceRendezvous, PrivateFolderIsMadeOrCheckedForThisUserOnly) {
  const fs::path fresh = folder_ / "fresh";
  ASSERT_TRUE(ensure_private_folder(fresh));
  struct stat info {};
  // lstat looks at the entry itself and does not follow a link, so the mode checked is that of the
  // folder just made.
  ASSERT_EQ(::lstat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(ensure_private_folder(fresh)) << "an existing private folder is reused";

  const fs::path open_to_others = folder_ / "open";
  // The mode is set explicitly afterwards because the one given at creation depends on the
  // process's umask. An existing folder that others can read is refused, not tightened.
  fs::create_directory(open_to_others);
  ::chmod(open_to_others.c_str(), 0755);
  EXPECT_FALSE(ensure_private_folder(open_to_others));

  const fs::path link = folder_ / "link";
  // The link leads to a folder that passed the check above, so the refusal is about the link
  // itself.
  fs::create_directory_symlink(fresh, link);
  EXPECT_FALSE(ensure_private_folder(link));

  EXPECT_EQ(rendezvous_folder("/run/user/1000"), fs::path("/run/user/1000"));
}

}  // namespace
}  // namespace kivora::instance
