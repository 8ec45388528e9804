/*
 * Builds new content in a temporary file beside the target, then flushes, closes and renames it
 * into place. Both write_file_atomically overloads go through replace_with and differ in the
 * function that fills the descriptor; replace_with_temporary does the rest. The name check used by
 * the cleanup shares its prefix and length constants with the creation, so files made under other
 * values would no longer be recognised.
 */
#include "store/atomic_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/random_hex.h"

namespace kivora {
namespace {

constexpr std::string_view kTemporaryPrefix = ".tmp-";
constexpr size_t kTemporaryRandomBytes = 16;

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than offered; the loop goes on with what is left.
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Copies `from` from `offset` to its end onto `to`; the kernel copies where it can.
bool copy_rest(int from, off_t offset, int to) {
  while (true) {
    // The kernel moves `offset` on by the bytes it copied, so the loop below can resume exactly
    // where this one stopped.
    const ssize_t copied = ::copy_file_range(from, &offset, to, nullptr, 1 << 30, 0);
    if (copied == 0) return true;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    // These errors are taken to mean that this kind of copy is not available here, and reading and
    // writing takes over; another error ends the copy.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !write_all(to, std::string_view(buffer, static_cast<size_t>(got)))) return false;
    offset += got;
  }
}

}  // namespace

std::string describe_os_error(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

Result<TemporaryFile> create_temporary_file(const std::filesystem::path& folder, unsigned mode) {
  // sodium_init may be called repeatedly: it gives 1 when already initialised, so a negative value
  // alone is a failure.
  if (sodium_init() < 0) return Result<TemporaryFile>::failure("random source unavailable");
  // A name of fixed length: the target's own name may already be as long as the system allows.
  TemporaryFile file{-1, folder / (std::string(kTemporaryPrefix) + random_hex(kTemporaryRandomBytes))};
  // O_EXCL makes an existing name an error instead of opening somebody else's file.
  file.fd = ::open(file.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (file.fd < 0) return Result<TemporaryFile>::failure(describe_os_error(errno));
  return Result<TemporaryFile>::success(std::move(file));
}

Result<Done> replace_with_temporary(const TemporaryFile& file, const std::filesystem::path& target) {
  int error = 0;
  if (::fsync(file.fd) != 0) error = errno;
  // Closed even when the flush failed, so the descriptor is not leaked; the first error is the one
  // reported.
  if (::close(file.fd) != 0 && error == 0) error = errno;
  // Renamed after a successful flush, or a crash could leave the target's name on incomplete data.
  if (error == 0 && ::rename(file.path.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(file.path.c_str());
    return Result<Done>::failure(describe_os_error(error));
  }
  // Make the rename itself durable.
  if (int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Result<Done>::success({});
}

namespace {

// A new file filled by `fill` (given its descriptor; false with errno set on failure) replaces
// `target`.
template <typename Fill>
Result<Done> replace_with(const std::filesystem::path& target, unsigned mode, Fill fill) {
  auto file = create_temporary_file(target.parent_path(), mode);
  if (!file.ok()) return Result<Done>::failure(file.error());
  if (!fill(file.value().fd)) {
    // Saved first, because close and unlink may overwrite errno.
    const int error = errno;
    ::close(file.value().fd);
    ::unlink(file.value().path.c_str());
    return Result<Done>::failure(describe_os_error(error));
  }
  return replace_with_temporary(file.value(), target);
}

}  // namespace

Result<Done> write_file_atomically(const std::filesystem::path& target, std::string_view data,
                                   unsigned mode) {
  return replace_with(target, mode, [data](int fd) { return write_all(fd, data); });
}

Result<Done> write_file_atomically(const std::filesystem::path& target, std::string_view head, int rest,
                                   off_t offset, unsigned mode) {
  return replace_with(target, mode,
                      [&](int fd) { return write_all(fd, head) && copy_rest(rest, offset, fd); });
}

bool is_temporary_file_name(std::string_view name) {
  // Two digits for each random byte: 5 + 2 × 16 = 37 characters. Upper-case digits do not match.
  return name.size() == kTemporaryPrefix.size() + 2 * kTemporaryRandomBytes && name.rfind(kTemporaryPrefix, 0) == 0 &&
         std::all_of(name.begin() + kTemporaryPrefix.size(), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

int remove_temporary_files(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code error;
  // A folder that cannot be opened gives an empty iteration, and the answer is 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!is_temporary_file_name(entry.path().filename().string())) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored) && ::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace kivora
