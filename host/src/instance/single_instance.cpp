/*
 * Settles the role of a starting process with a lock file and a Unix socket in one folder.
 * claim_instance first tries to connect and hand its launch over; only when nobody is listening
 * does it try the lock, and only the lock's holder may listen. The winner's InstanceServer then
 * owns both descriptors until it is destroyed. When the folder, lock or socket cannot be set up,
 * the process runs as Independent.
 */
#include "instance/single_instance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "instance/rendezvous_folder.h"

namespace kivora::instance {
namespace {

using namespace std::chrono_literals;

// How long a launch keeps trying while another process holds the lock but is not listening yet.
constexpr auto kClaimWindow = 2s;
// How long a handed-over launch waits for the running instance's acknowledgement. Past it the
// message stays queued for the running instance, which may still be starting.
constexpr int kAckWaitMs = 5000;

std::optional<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  const std::string text = path.string();
  // The path and its terminator must fit sun_path; a longer one is reported, not cut, since a cut
  // path would name another socket.
  if (text.size() >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

int connect_to(const sockaddr_un& address) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Call only while holding the lock. It removes the existing socket file, which bind needs gone,
// and without the lock that could be the file of a live instance.
int listen_at(const sockaddr_un& address) {
  ::unlink(address.sun_path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Hands `self` over on a connected socket; the role that follows for this process. The answer
// is read even when sending failed: a running instance that refuses a launch stops reading it.
Role hand_over(int fd, const Launch& self) {
  const bool sent = write_all(fd, encode_launch(self));
  ::shutdown(fd, SHUT_WR);
  pollfd waiting{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&waiting, 1, kAckWaitMs);
  } while (ready < 0 && errno == EINTR);
  // On a timeout, a fully sent message counts as handed over because it sits in the socket's
  // queue; a partly sent one can never be decoded, so this process runs on its own.
  if (ready == 0) return sent ? Role::HandedOff : Role::Independent;
  char answer = 0;
  // A close without an answer means the launch was dropped, for example as malformed.
  if (::recv(fd, &answer, 1, 0) != 1) return Role::Independent;
  if (answer == kLaunchTaken) return Role::HandedOff;
  return answer == kLaunchTooLarge ? Role::Refused : Role::Independent;
}

// Asks the kernel for the peer's user id, which the peer cannot choose in its message.
bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

}  // namespace

InstanceServer::InstanceServer(std::filesystem::path socket_path, int listener, int lock)
    : socket_path_(std::move(socket_path)), listener_(listener), lock_(lock) {}

// The lock goes last: were it released before the unlink, a new instance could bind its socket and
// then lose the file to this destructor.
InstanceServer::~InstanceServer() {
  ::unlink(socket_path_.c_str());
  ::close(listener_);
  ::close(lock_);
}

std::unique_ptr<LaunchConnection> InstanceServer::accept_one() {
  while (true) {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0 && errno == EINTR) continue;
    if (fd < 0) return nullptr;
    // From here the LaunchConnection owns the descriptor and closes it.
    if (same_user(fd)) return std::make_unique<LaunchConnection>(fd);
    ::close(fd);
  }
}

Claim claim_instance(const std::filesystem::path& folder, const Launch& self) {
  const auto address = socket_address(folder / kSocketName);
  if (!address) return {Role::Independent, nullptr};
  const std::string lock_path = (folder / kLockName).string();
  // The lock belongs to this open file, so the kernel frees it when the process dies. O_CLOEXEC
  // keeps a program started from here from inheriting the descriptor and holding the lock on.
  int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return {Role::Independent, nullptr};

  const auto give_up = std::chrono::steady_clock::now() + kClaimWindow;
  while (true) {
    // Tried again on each round, because the lock's holder may have begun to listen since the last
    // one.
    if (int fd = connect_to(*address); fd >= 0) {
      Role role = hand_over(fd, self);
      ::close(fd);
      ::close(lock);
      return {role, nullptr};
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
      int listener = listen_at(*address);
      if (listener < 0) break;
      // The server takes over both descriptors, so this path must not close the lock.
      return {Role::Primary, std::make_unique<InstanceServer>(address->sun_path, listener, lock)};
    }
    // EWOULDBLOCK means another process holds the lock, perhaps just before listening, so wait 10
    // ms and retry until the window ends. Another error will not pass by waiting.
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) break;
    std::this_thread::sleep_for(10ms);
  }
  ::close(lock);
  return {Role::Independent, nullptr};
}

Claim claim_for_this_user(const Launch& self) {
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  auto folder = rendezvous_folder(runtime_dir ? std::optional<std::string>(runtime_dir) : std::nullopt);
  if (!folder) return {Role::Independent, nullptr};
  return claim_instance(*folder, self);
}

}  // namespace kivora::instance
