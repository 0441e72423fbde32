// Pending files on POSIX: written beside the destination, synced, then renamed over it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

#include "platform/files.hpp"
#include "platform/os_error.hpp"

namespace orvane {
namespace {

constexpr int ATTEMPTS = 16;

// Makes the written bytes survive a power cut before anything points at them.
std::expected<void, std::string> sync_to_disk(int descriptor) {
  while (::fsync(descriptor) != 0) {
    if (errno != EINTR) return std::unexpected(os_error_text(errno));
  }
  return {};
}

// Syncs the folder so that a rename in it is on disk too. Not every file system lets a
// folder be opened or synced; the rename has happened either way, so this is best effort.
void sync_folder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  static_cast<void>(sync_to_disk(descriptor));
  ::close(descriptor);
}

}  // namespace

void close_and_remove(PendingFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = -1;
  if (!file.committed && !file.path.empty()) ::unlink(file.path.c_str());
  file.path.clear();
}

void remove_unless_held(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
  ::close(descriptor);
}

std::expected<PendingFile, std::string> create_pending_file(const std::filesystem::path& destination) {
  std::random_device random;
  int error = 0;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    const std::filesystem::path candidate = pending_name(destination, random());
    // 0666 before the umask: the file ends up with the permissions any new file of the user gets.
    const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      // Held for as long as it is written, so that no other program takes it for abandoned.
      static_cast<void>(::flock(descriptor, LOCK_EX | LOCK_NB));
      PendingFile file;
      file.handle = descriptor;
      file.path = candidate;
      file.destination = destination;
      return file;
    }
    error = errno;
    if (error != EEXIST) break;
  }
  return std::unexpected(os_error_text(error));
}

std::expected<void, std::string> append_to_file(PendingFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(file.handle), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<void, std::string> commit_pending_file(PendingFile& file) {
  if (auto synced = sync_to_disk(static_cast<int>(file.handle)); !synced) return synced;
  // A failing close can mean lost writes on network file systems: the file is not kept.
  const int closed = ::close(static_cast<int>(std::exchange(file.handle, -1)));
  if (closed != 0 && errno != EINTR) return std::unexpected(os_error_text(errno));
  if (::rename(file.path.c_str(), file.destination.c_str()) != 0) return std::unexpected(os_error_text(errno));
  file.committed = true;
  sync_folder(file.destination.parent_path());
  return {};
}

std::string display_path(const std::filesystem::path& path) { return path.string(); }

}  // namespace orvane
