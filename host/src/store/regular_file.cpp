#include "store/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "store/atomic_file.h"

namespace kivora {

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), info_(other.info_) {}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string too_large(std::uint64_t max_bytes) {
  return "Файл больше допустимых " + std::to_string(max_bytes >> 20) + " МиБ";
}

Result<RegularFile> RegularFile::open(const std::filesystem::path& path, std::uint64_t max_bytes) {
  using R = Result<RegularFile>;
  RegularFile file;
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
  file.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd_ < 0) return R::failure(errno == ENOENT ? "Файл не найден" : describe_os_error(errno));
  if (::fstat(file.fd_, &file.info_) != 0) return R::failure(describe_os_error(errno));
  if (S_ISDIR(file.info_.st_mode)) return R::failure(describe_os_error(EISDIR));
  if (!S_ISREG(file.info_.st_mode)) return R::failure("Это не обычный файл");
  if (static_cast<std::uint64_t>(file.info_.st_size) > max_bytes) return R::failure(too_large(max_bytes));
  // Reads of a regular file never wait; the flag is no longer needed.
  ::fcntl(file.fd_, F_SETFL, ::fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
  return R::success(std::move(file));
}

Result<std::string> RegularFile::read_all(std::uint64_t max_bytes) const {
  using R = Result<std::string>;
  // One byte more than the size fstat gave, to see a file that grew meanwhile.
  std::string text(static_cast<size_t>(info_.st_size) + 1, '\0');
  size_t done = 0;
  while (true) {
    if (done == text.size()) {
      if (done > max_bytes) return R::failure(too_large(max_bytes));
      text.resize(done + done / 2 + 1);
    }
    const ssize_t got = ::read(fd_, text.data() + done, text.size() - done);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) return R::failure(describe_os_error(errno));
    if (got > 0) done += static_cast<size_t>(got);
  }
  if (done > max_bytes) return R::failure(too_large(max_bytes));
  text.resize(done);
  return R::success(std::move(text));
}

}  // namespace kivora
