// Files that take their place only once they are complete and on disk.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

// A file written under a hidden name beside its destination (a leading dot, and on Windows the
// hidden attribute, which the file in place does not keep). It replaces the destination only
// through `commit_pending_file`; dropped before that, it is closed and removed, so a destination
// never holds half a file and an older file there survives a failed write.
struct PendingFile {
  std::intptr_t handle = -1;  // a descriptor on POSIX, a HANDLE on Windows
  std::filesystem::path path{};
  std::filesystem::path destination{};
  bool committed = false;

  PendingFile() = default;
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();
};

// Closes the file and, unless it was committed, removes it.
void close_and_remove(PendingFile& file);

// The hidden name a pending file for `destination` is written under, `tag` making it unique.
std::filesystem::path pending_name(const std::filesystem::path& destination, std::uint32_t tag);

// Removes what a program killed while writing left beside `destination` under the pending
// files' hidden names, however recent; they would otherwise stay there unseen. A file still
// being written is left alone: its writer holds it from its creation (see `remove_unless_held`).
void remove_abandoned_pieces(const std::filesystem::path& destination);

// Removes the file unless a pending file of a living program holds it open: on POSIX the
// writer's lock on it, on Windows its writer's handle, which shares nothing.
void remove_unless_held(const std::filesystem::path& file);

// Who may read the file once it is in place. On POSIX `owner_only` is mode 0600; on Windows
// every file takes the access list of its folder.
enum class FileAccess { usual, owner_only };

// The error texts are the system's descriptions.
[[nodiscard]] std::expected<PendingFile, std::string> create_pending_file(const std::filesystem::path& destination,
                                                            FileAccess access = FileAccess::usual);
[[nodiscard]] std::expected<void, std::string> append_to_file(PendingFile& file, std::string_view bytes);
// Pushes the bytes to the disk, closes the file and renames it over the destination in one step.
[[nodiscard]] std::expected<void, std::string> commit_pending_file(PendingFile& file);

// An exclusive lock, held from `lock_file` until dropped, on a small file kept for that alone
// beside the data it guards: a file that is replaced by renaming cannot carry the lock itself.
struct FileLock {
  std::intptr_t handle = -1;  // a descriptor on POSIX, a HANDLE on Windows

  FileLock() = default;
  explicit FileLock(std::intptr_t held) : handle(held) {}
  FileLock(FileLock&& other) noexcept : handle(std::exchange(other.handle, -1)) {}
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
};

// Creates the lock file when missing (owner only on POSIX; never through a link) and waits
// until no other program holds the lock. The error texts are the system's descriptions.
[[nodiscard]] std::expected<FileLock, std::string> lock_file(const std::filesystem::path& file);

// A write past the process's file-size limit (ulimit -f) fails like a write to a full disk,
// which every writer reports, instead of ending the program. Called once at start.
void fail_writes_past_file_size_limit();

// Why a file could not be read whole.
enum class FileReadFailureKind {
  absent,       // nothing of that name
  not_regular,  // a folder, a FIFO, a device, a socket: never read, never waited on
  cannot_open,  // there, but it could not be opened (permissions...)
  cannot_read,  // opened, but a read failed
};

struct FileReadFailure {
  FileReadFailureKind kind = FileReadFailureKind::cannot_open;
  std::string text{};  // in French, safe to print after a colon
};

// The text of a `not_regular` failure for anything but a folder, which is "Est un dossier" with
// its code, as the system says it.
inline constexpr std::string_view NOT_A_REGULAR_FILE = "ce n’est pas un fichier ordinaire";

// The whole contents of a regular file (a link to one included). Opened without waiting and
// checked before the first read, so that a FIFO or a device in its place can never hold the
// program: only a regular file is read.
[[nodiscard]] std::expected<std::string, FileReadFailure> read_regular_file(const std::filesystem::path& file);

// The path as the platform writes it (back-slashes on Windows), in UTF-8.
std::string display_path(const std::filesystem::path& path);

}  // namespace orvane
