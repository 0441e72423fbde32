// File locks on Windows: LockFileEx on a handle of one's own, which excludes other handles of
// the same program as it excludes other programs.
#include <windows.h>

#include <utility>

#include "platform/file_lock.hpp"
#include "platform/os_error.hpp"

namespace orvane {
namespace {

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : handle(std::exchange(other.handle, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle != -1) CloseHandle(as_handle(handle));
    handle = std::exchange(other.handle, -1);
  }
  return *this;
}

// Closing the handle lets the lock go.
FileLock::~FileLock() {
  if (handle != -1) CloseHandle(as_handle(handle));
}

std::expected<FileLock, std::string> lock_exclusively(const std::filesystem::path& lock_file) {
  // A reparse point (a symbolic link) is opened as itself, never followed to another file.
  const HANDLE opened = CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
  FileLock lock;
  lock.handle = reinterpret_cast<std::intptr_t>(opened);
  OVERLAPPED whole{};
  if (!LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole))
    return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
  return lock;
}

}  // namespace orvane
