// File locks on POSIX: flock on a descriptor of one's own, so that two threads of one program
// exclude each other as two programs do.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_lock.hpp"
#include "platform/os_error.hpp"

namespace orvane {

FileLock::FileLock(FileLock&& other) noexcept : handle(std::exchange(other.handle, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle >= 0) ::close(static_cast<int>(handle));
    handle = std::exchange(other.handle, -1);
  }
  return *this;
}

// Closing the descriptor lets the lock go.
FileLock::~FileLock() {
  if (handle >= 0) ::close(static_cast<int>(handle));
}

std::expected<FileLock, std::string> lock_exclusively(const std::filesystem::path& lock_file) {
  const int descriptor = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return std::unexpected(os_error_text(errno));
  FileLock lock;
  lock.handle = descriptor;
  while (::flock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) return std::unexpected(os_error_text(errno));
  }
  return lock;
}

}  // namespace orvane
