// An exclusive lock between programs (and between threads) on a small file of its own, for
// files that several sessions change at once: read, change and write them while holding it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace orvane {

// Held until dropped.
struct FileLock {
  std::intptr_t handle = -1;  // a descriptor on POSIX, a HANDLE on Windows

  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
};

// Opens `lock_file` (created for its owner only, never through a symbolic link) and waits
// until no one else holds it. The error is the system's description.
[[nodiscard]] std::expected<FileLock, std::string> lock_exclusively(const std::filesystem::path& lock_file);

}  // namespace orvane
