/*
 * Carries whole frames over a non-blocking Unix socket, with poll doing the waiting. receive and
 * drain both bring bytes in through read_available and take frames out of the same FrameReader, so
 * bytes left over by one are there for the other. A move leaves -1 behind, so each descriptor has
 * one owner to close it.
 */
#include "discord/ipc_connection.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kivora::discord {
namespace {

// How long one write may wait for room in the socket before it counts as failed.
constexpr int kWriteWaitMs = 1000;

int remaining_ms(IpcConnection::Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A passed deadline becomes 0, because poll takes a negative timeout as waiting without end.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::optional<IpcConnection> IpcConnection::open(const std::string& path) {
  sockaddr_un address{};
  // The terminating zero needs room too, so a path exactly as long as sun_path is refused.
  if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return IpcConnection(fd);
}

IpcConnection::IpcConnection(IpcConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), reader_(std::move(other.reader_)) {}

IpcConnection& IpcConnection::operator=(IpcConnection&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    reader_ = std::move(other.reader_);
  }
  return *this;
}

IpcConnection::~IpcConnection() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> IpcConnection::send(Opcode opcode, std::string_view json) {
  const std::string bytes = encode_frame(opcode, json);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that could
    // end the process. A short write is normal; the loop sends the rest.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd waiting{fd_, POLLOUT, 0};
      if (::poll(&waiting, 1, kWriteWaitMs) > 0) continue;
      // A poll that times out sets no errno, so it is set here for the message below.
      errno = EAGAIN;
    }
    return std::string(std::strerror(errno));
  }
  return std::nullopt;
}

bool IpcConnection::read_available() {
  char chunk[4096];
  while (true) {
    ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
    if (n > 0) {
      reader_.feed(std::string_view(chunk, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN means that everything waiting has been read and the stream is still open; a recv of 0
    // is its end.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

std::optional<Frame> IpcConnection::receive(Deadline deadline) {
  while (true) {
    // One read can bring several frames, and poll does not report bytes already taken into the
    // reader, so the buffer is asked first.
    if (auto frame = reader_.next()) return frame;
    if (reader_.broken()) return std::nullopt;
    pollfd waiting{fd_, POLLIN, 0};
    int ready = ::poll(&waiting, 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    bool open = read_available();
    // Looked for before the end of the stream counts, so a last frame sent just before closing is
    // still handed out.
    if (auto frame = reader_.next()) return frame;
    if (!open) return std::nullopt;
  }
}

void IpcConnection::drain() {
  read_available();
  while (auto frame = reader_.next()) {
    if (frame->opcode == Opcode::Ping) send(Opcode::Pong, frame->json);
  }
}

}  // namespace kivora::discord
