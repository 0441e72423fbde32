// Pending files on POSIX: written beside the destination, synced, then renamed over it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <random>
#include <utility>

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "unicode/printable_text.hpp"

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

// The pieces being written, for the handler of the signals that end the program (a closed
// terminal, a kill): it removes them before the program goes, as unwinding does after Ctrl+C.
// Fixed slots, so that the handler reads them without allocating or locking.
struct PieceSlot {
  std::atomic<bool> taken{false};
  std::atomic<bool> ready{false};
  char path[PATH_MAX]{};
};
PieceSlot piece_slots[4];

extern "C" void remove_pieces_then_end(int signal) {
  const int saved = errno;
  for (PieceSlot& slot : piece_slots)
    if (slot.ready.load()) ::unlink(slot.path);
  errno = saved;
  // The handler was reset to the default action on entry: the program ends as the signal says,
  // once this handler returns and the signal is unblocked.
  ::raise(signal);
}

// Only the signals still at their default action, which ends the program: an ignored SIGHUP
// (nohup) stays ignored, and a terminal session's Ctrl+C keeps its own handler.
void handle_ending_signals() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = remove_pieces_then_end;
      sigemptyset(&action.sa_mask);
      action.sa_flags = static_cast<int>(SA_RESETHAND);
      ::sigaction(signal, &action, nullptr);
    }
  });
}

void remember_piece(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.size() >= PATH_MAX) return;
  handle_ending_signals();
  for (PieceSlot& slot : piece_slots) {
    bool expected = false;
    if (!slot.taken.compare_exchange_strong(expected, true)) continue;
    std::memcpy(slot.path, text.c_str(), text.size() + 1);
    slot.ready.store(true);
    return;
  }
}

void forget_piece(const std::filesystem::path& path) {
  for (PieceSlot& slot : piece_slots) {
    if (!slot.ready.load() || path.native() != slot.path) continue;
    slot.ready.store(false);
    slot.taken.store(false);
    return;
  }
}

struct ClosedOnExit {
  int descriptor;
  explicit ClosedOnExit(int open) : descriptor(open) {}
  ClosedOnExit(const ClosedOnExit&) = delete;
  ClosedOnExit& operator=(const ClosedOnExit&) = delete;
  ~ClosedOnExit() { ::close(descriptor); }
};

}  // namespace

void close_and_remove(PendingFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = -1;
  if (!file.committed && !file.path.empty()) ::unlink(file.path.c_str());
  if (!file.path.empty()) forget_piece(file.path);
  file.path.clear();
}

void remove_unless_held(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
  ::close(descriptor);
}

std::expected<PendingFile, std::string> create_pending_file(const std::filesystem::path& destination,
                                                            FileAccess access) {
  std::random_device random;
  int error = 0;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    const std::filesystem::path candidate = pending_name(destination, random());
    // 0666 before the umask: the file ends up with the permissions any new file of the user gets.
    const mode_t mode = access == FileAccess::owner_only ? S_IRUSR | S_IWUSR : 0666;
    const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      // Held for as long as it is written, so that no other program takes it for abandoned.
      // Another program may have taken it for a piece left behind in the moment between the
      // creation and the lock, and removed it: the lock waits for that one to let go, and a
      // removed file is given up for another name.
      while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
      }
      struct stat status {};
      if (::fstat(descriptor, &status) == 0 && status.st_nlink == 0) {
        ::close(descriptor);
        error = EEXIST;
        continue;
      }
      PendingFile file;
      file.handle = descriptor;
      file.path = candidate;
      file.destination = destination;
      remember_piece(candidate);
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
  forget_piece(file.path);
  file.committed = true;
  sync_folder(file.destination.parent_path());
  return {};
}

std::expected<FileLock, std::string> lock_file(const std::filesystem::path& file) {
  // Without blocking, so that a FIFO in its place cannot hold the program; without following a
  // link, so that nobody else's file is created or locked through it.
  const int descriptor =
      ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor < 0) return std::unexpected(os_error_text(errno));
  FileLock lock(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::unexpected(os_error_text(errno));
  if (!S_ISREG(status.st_mode)) return std::unexpected(os_error_text(EINVAL));
  while (::flock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) return std::unexpected(os_error_text(errno));
  }
  return lock;
}

std::expected<std::string, FileReadFailure> read_regular_file(const std::filesystem::path& file) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    const int error = errno;
    const bool absent = error == ENOENT || error == ENOTDIR;
    return std::unexpected(FileReadFailure{absent ? FileReadFailureKind::absent : FileReadFailureKind::cannot_open,
                                           os_error_text(error)});
  }
  const ClosedOnExit closing{descriptor};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0)
    return std::unexpected(FileReadFailure{FileReadFailureKind::cannot_open, os_error_text(errno)});
  if (!S_ISREG(status.st_mode)) {
    return std::unexpected(FileReadFailure{FileReadFailureKind::not_regular,
                                           S_ISDIR(status.st_mode) ? errno_text(EISDIR) : std::string(NOT_A_REGULAR_FILE)});
  }
  std::string contents;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count == 0) return contents;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(FileReadFailure{FileReadFailureKind::cannot_read, os_error_text(errno)});
    }
    contents.append(buffer, static_cast<std::size_t>(count));
  }
}

// Closing the descriptor lets the lock go.
FileLock::~FileLock() {
  if (handle >= 0) ::close(static_cast<int>(handle));
}

void fail_writes_past_file_size_limit() {
  // Left ignored when it already is; only the default action, which kills, is replaced.
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

// A folder's name may hold anything but a slash and a NUL, terminal sequences among them.
std::string display_path(const std::filesystem::path& path) { return printable_text(path.string()); }

}  // namespace orvane
