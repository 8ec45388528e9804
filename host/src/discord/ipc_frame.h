#pragma once
// Discord IPC framing: opcode (uint32 LE), JSON length (uint32 LE), then the UTF-8 JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivora::discord {

enum class Opcode : std::uint32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };

struct Frame {
  Opcode opcode;
  std::string json;
};

std::string encode_frame(Opcode opcode, std::string_view json);

// Collects received bytes and hands out whole frames in order.
class FrameReader {
 public:
  // Frames longer than this are taken as a broken stream.
  static constexpr std::uint32_t kMaxLength = 1 << 20;

  void feed(std::string_view bytes);
  // The next whole frame, or nothing while one is incomplete.
  std::optional<Frame> next();
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

}  // namespace kivora::discord
