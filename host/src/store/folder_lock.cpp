/*
 * Holds a blocking flock through an open descriptor of the folder, which the destructor closes.
 */
#include "store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "store/atomic_file.h"

namespace kivora {

Result<FolderLock> FolderLock::take(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result<FolderLock>::failure(describe_os_error(errno));
  // A signal may interrupt the wait; it then starts again.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int error = errno;
      ::close(fd);
      return Result<FolderLock>::failure(describe_os_error(error));
    }
  }
  return Result<FolderLock>::success(FolderLock(fd));
}

// The moved-from object keeps -1, so its destructor does not close the descriptor and drop the
// lock early.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
}

}  // namespace kivora
