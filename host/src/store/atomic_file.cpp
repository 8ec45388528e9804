#include "store/atomic_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/random_hex.h"

namespace kivora {
namespace {

std::string describe(int error) { return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")"; }

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

Result<Done> write_file_atomically(const std::filesystem::path& target, std::string_view data,
                                   unsigned mode) {
  if (sodium_init() < 0) return Result<Done>::failure("random source unavailable");
  const std::filesystem::path folder = target.parent_path();
  // A name of fixed length: the target's own name may already be as long as the system allows.
  const std::filesystem::path temporary = folder / (".tmp-" + random_hex(16));

  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return Result<Done>::failure(describe(errno));

  int error = 0;
  if (!write_all(fd, data) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return Result<Done>::failure(describe(error));
  }

  // Make the rename itself durable.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Result<Done>::success({});
}

}  // namespace kivora
