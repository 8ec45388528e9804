/*
 * Gathers one launch message over as many readable events as it takes; the sender's end of stream
 * marks it complete, and only then is it decoded, delivered and answered.
 */
#include "instance/launch_connection.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace kivora::instance {
namespace {

void answer(int fd, char byte) {
  while (::send(fd, &byte, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

}  // namespace

LaunchConnection::LaunchConnection(int fd) : fd_(fd) {}

LaunchConnection::~LaunchConnection() { ::close(fd_); }

bool LaunchConnection::read_available(const std::function<void(const Launch&)>& on_launch) {
  char chunk[16384];
  while (true) {
    ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
    if (n < 0 && errno == EINTR) continue;
    // Nothing more to read for now keeps the connection going; other errors end it.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) break;
    message_.append(chunk, static_cast<std::size_t>(n));
    if (message_.size() > kMaxLaunchMessage) {
      answer(fd_, kLaunchTooLarge);
      return false;
    }
  }
  if (auto launch = decode_launch(message_)) {
    on_launch(*launch);
    // Sent after the callback returns, so the sender learns of delivery, not mere arrival.
    answer(fd_, kLaunchTaken);
  }
  return false;
}

}  // namespace kivora::instance
