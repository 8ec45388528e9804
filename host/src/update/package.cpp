/*
 * Streams a gzip-compressed tar archive from one descriptor and writes a single member to another,
 * without holding the archive in memory. extract_program rewinds the input and walks the 512-byte
 * headers in order; GzipReader supplies the decompressed bytes, and members that do not match are
 * read and dropped. The first match ends the walk. A failure can leave part of the program already
 * written to the output.
 */
#include "update/package.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace kivora::update {
namespace {

constexpr std::size_t kBlock = 512;
const char* const kDamaged = "Пакет обновления повреждён";

// A ustar header's octal number field.
bool octal(const char* field, std::size_t width, std::uint64_t& value) {
  value = 0;
  std::size_t i = 0;
  while (i < width && field[i] == ' ') ++i;
  bool digits = false;
  for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
    // Checked before multiplying by 8, so the value cannot overflow 64 bits.
    if (value > (std::uint64_t{1} << 60)) return false;
    value = value * 8 + static_cast<std::uint64_t>(field[i] - '0');
    digits = true;
  }
  return digits;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

class GzipReader {
 public:
  // gzclose closes the descriptor it was given, so a duplicate keeps the caller's open. Both share
  // one file offset, which reading moves.
  explicit GzipReader(int fd) : file_(gzdopen(::dup(fd), "rb")) {}
  ~GzipReader() {
    if (file_ != nullptr) gzclose(file_);
  }
  bool open() const { return file_ != nullptr; }

  // Exactly `size` bytes, or false when the stream ends early or is damaged.
  bool read(char* out, std::size_t size) {
    while (size > 0) {
      // The cap keeps each request within gzread's unsigned argument and int result.
      const int got = gzread(file_, out, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 20)));
      if (got <= 0) return false;
      out += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  // Passes `size` bytes to `sink` piece by piece.
  template <typename Sink>
  bool copy(std::uint64_t size, Sink sink) {
    char buffer[1 << 16];
    while (size > 0) {
      const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof buffer));
      if (!read(buffer, piece) || !sink(buffer, piece)) return false;
      size -= piece;
    }
    return true;
  }

 private:
  gzFile file_;
};

}  // namespace

Result<Done> extract_program(int package_fd, int program_fd) {
  using R = Result<Done>;
  ::lseek(package_fd, 0, SEEK_SET);
  GzipReader archive(package_fd);
  if (!archive.open()) return R::failure("Не удалось распаковать обновление");
  char header[kBlock];
  while (archive.read(header, kBlock)) {
    if (header[0] == '\0') break;  // the end-of-archive blocks
    std::uint64_t size = 0;
    if (!octal(header + 124, 12, size)) return R::failure(kDamaged);
    // Member data fills whole blocks: 513 bytes take 1024, and 0 take none. Skipping less would
    // put the next header read out of step.
    const std::uint64_t padded = (size + kBlock - 1) / kBlock * kBlock;
    // A name that fills all 100 bytes has no terminating zero.
    const std::string_view name(header, strnlen(header, 100));
    const char type = header[156];
    if ((type == '0' || type == '\0') && name == kPackageExecutable) {
      if (size == 0) return R::failure("В пакете обновления пустая программа");
      if (size > kMaxPackageBytes) return R::failure("Программа в пакете обновления слишком велика");
      // copy() answers false both for a damaged stream and for a failed write; this flag tells
      // them apart.
      bool written = true;
      const bool read = archive.copy(size, [&](const char* data, std::size_t length) {
        written = write_all(program_fd, data, length);
        return written;
      });
      if (!written) return R::failure("Не удалось записать программу обновления: " + std::string(std::strerror(errno)));
      return read ? R::success({}) : R::failure(kDamaged);
    }
    if (!archive.copy(padded, [](const char*, std::size_t) { return true; })) return R::failure(kDamaged);
  }
  return R::failure("В пакете обновления нет программы");
}

}  // namespace kivora::update
