#pragma once
// One open Unix-socket connection to a local Discord client, speaking whole frames.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "discord/ipc_frame.h"

namespace kivora::discord {

class IpcConnection {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  // Connects without waiting; nothing when the socket is missing, refused or busy.
  static std::optional<IpcConnection> open(const std::string& path);

  IpcConnection(IpcConnection&& other) noexcept;
  IpcConnection& operator=(IpcConnection&& other) noexcept;
  IpcConnection(const IpcConnection&) = delete;
  IpcConnection& operator=(const IpcConnection&) = delete;
  ~IpcConnection();

  // Writes one whole frame; answers the failure's description, or nothing when written.
  std::optional<std::string> send(Opcode opcode, std::string_view json);

  // The next frame, waiting until the deadline; nothing on timeout, end of stream or a broken stream.
  std::optional<Frame> receive(Deadline deadline);

  // Takes in what Discord has sent meanwhile without waiting: pings are answered, the rest dropped.
  void drain();

 private:
  explicit IpcConnection(int fd) : fd_(fd) {}
  // Reads what is waiting; false at end of stream or on a read failure.
  bool read_available();

  int fd_ = -1;
  FrameReader reader_;
};

}  // namespace kivora::discord
