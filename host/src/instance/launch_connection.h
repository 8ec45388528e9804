#pragma once
// The running instance's side of one hand-over: a later launch connects, sends its launch
// message and closes its sending side; the running instance answers with one byte. Reading never
// waits: the connection takes what has arrived each time its socket is readable, and whoever
// watches it closes it when it takes longer than kLaunchReadDeadlineMs.
#include <functional>
#include <string>

#include "instance/launch.h"

namespace kivora::instance {

inline constexpr std::size_t kMaxLaunchMessage = 1 << 20;
inline constexpr int kLaunchReadDeadlineMs = 3000;
inline constexpr char kLaunchTaken = '\x06';
inline constexpr char kLaunchTooLarge = '\x15';

class LaunchConnection {
 public:
  explicit LaunchConnection(int fd);  // a connected, non-blocking socket of this user
  LaunchConnection(const LaunchConnection&) = delete;
  LaunchConnection& operator=(const LaunchConnection&) = delete;
  ~LaunchConnection();

  int fd() const { return fd_; }

  // Takes what has arrived without waiting; true while the message is still coming. A whole
  // launch goes to `on_launch` and is then acknowledged; one over the size limit is refused
  // with an answer; a malformed one is dropped without an answer.
  bool read_available(const std::function<void(const Launch&)>& on_launch);

 private:
  int fd_;
  std::string message_;
};

}  // namespace kivora::instance
