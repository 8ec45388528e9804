/*
 * Turns frames into bytes and back. FrameReader gathers bytes however they were split, and next
 * cuts one whole frame off the front. After a header out of range the reader stays broken, as the
 * start of the next frame can no longer be known.
 */
#include "discord/ipc_frame.h"

namespace kivora::discord {
namespace {

void put_u32(std::string& out, std::uint32_t value) {
  // Lowest byte first on any machine: 258 goes out as 02 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::uint32_t get_u32(std::string_view in) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
  return value;
}

}  // namespace

std::string encode_frame(Opcode opcode, std::string_view json) {
  std::string out;
  out.reserve(8 + json.size());
  put_u32(out, static_cast<std::uint32_t>(opcode));
  put_u32(out, static_cast<std::uint32_t>(json.size()));
  out.append(json);
  return out;
}

void FrameReader::feed(std::string_view bytes) { buffer_.append(bytes); }

std::optional<Frame> FrameReader::next() {
  if (broken_ || buffer_.size() < 8) return std::nullopt;
  const std::uint32_t opcode = get_u32(buffer_);
  const std::uint32_t length = get_u32(std::string_view(buffer_).substr(4));
  if (opcode > static_cast<std::uint32_t>(Opcode::Pong) || length > kMaxLength) {
    broken_ = true;
    return std::nullopt;
  }
  // Nothing is consumed yet, so the header is read again next time. A length of 5 needs 13 bytes
  // in the buffer.
  if (buffer_.size() < 8 + static_cast<std::size_t>(length)) return std::nullopt;
  Frame frame{static_cast<Opcode>(opcode), buffer_.substr(8, length)};
  buffer_.erase(0, 8 + static_cast<std::size_t>(length));
  return frame;
}

}  // namespace kivora::discord
