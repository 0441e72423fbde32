// Pending files on Windows: written beside the destination, flushed, then moved over it.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/windows/interruption_wake_windows.hpp"
#include "unicode/printable_text.hpp"

namespace orvane {
namespace {

constexpr int ATTEMPTS = 16;

// INVALID_HANDLE_VALUE is -1 as well, so -1 means "no handle" in both readings.
HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The system's description of the error, as "<text> (os error N)".
std::string error_text(DWORD code) { return os_error_text(static_cast<int>(code)); }

// The pieces being written, for the console's handler when the window closes or the session
// ends: the program is ended soon after, without unwinding. Fixed slots, read without a lock.
std::atomic<HANDLE> piece_slots[4]{};

void remember_piece(HANDLE handle) {
  for (auto& slot : piece_slots) {
    HANDLE expected = nullptr;
    if (slot.compare_exchange_strong(expected, handle)) return;
  }
}

void forget_piece(HANDLE handle) {
  for (auto& slot : piece_slots) {
    HANDLE expected = handle;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

// The file goes once its last handle closes.
void mark_for_removal(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

// Marked through the handle the writer holds: nothing else could remove a file opened without
// sharing, and closing the handle under a thread still writing into it would be worse.
void remove_pieces_at_end() {
  for (auto& slot : piece_slots)
    if (const HANDLE handle = slot.load()) mark_for_removal(handle);
}

void close_and_remove(PendingFile& file) {
  if (file.handle != -1) {
    forget_piece(as_handle(file.handle));
    CloseHandle(as_handle(file.handle));
  }
  file.handle = -1;
  if (!file.committed && !file.path.empty()) DeleteFileW(file.path.c_str());
  file.path.clear();
}

// A pending file is opened without sharing, so the system refuses to delete it while it is written.
void remove_unless_held(const std::filesystem::path& file) { DeleteFileW(file.c_str()); }

// The file takes the access list of its folder whatever `access` asks: the profile folder, where
// the owner-only files go, already shuts out other standard users.
std::expected<PendingFile, std::string> create_pending_file(const std::filesystem::path& destination,
                                                            FileAccess) {
  std::random_device random;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    const std::filesystem::path candidate = pending_name(destination, random());
    // No sharing while it is written; CREATE_NEW never opens somebody else's file. Hidden, as
    // its leading dot makes it elsewhere; DELETE lets the handle itself mark it for removal.
    const HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      PendingFile file;
      file.handle = reinterpret_cast<std::intptr_t>(handle);
      file.path = candidate;
      file.destination = destination;
      remember_piece(handle);
      return file;
    }
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return std::unexpected(error_text(error));
}

std::expected<void, std::string> append_to_file(PendingFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD written = 0;
    if (!WriteFile(as_handle(file.handle), bytes.data(), chunk, &written, nullptr))
      return std::unexpected(error_text(GetLastError()));
    bytes.remove_prefix(written);
  }
  return {};
}

std::expected<void, std::string> commit_pending_file(PendingFile& file) {
  const HANDLE handle = as_handle(file.handle);
  // The file in place is an ordinary one: the move keeps the attributes.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic))
    return std::unexpected(error_text(GetLastError()));
  if (!FlushFileBuffers(handle)) return std::unexpected(error_text(GetLastError()));
  forget_piece(handle);
  if (!CloseHandle(as_handle(std::exchange(file.handle, -1)))) return std::unexpected(error_text(GetLastError()));
  // One step that replaces an existing file; WRITE_THROUGH returns only once the move is on disk.
  if (!MoveFileExW(file.path.c_str(), file.destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return std::unexpected(error_text(GetLastError()));
  file.committed = true;
  return {};
}

std::string display_path(const std::filesystem::path& path) {
  std::filesystem::path preferred = path;
  preferred.make_preferred();
  const std::u8string text = preferred.u8string();
  return printable_text(std::string(text.begin(), text.end()));
}

std::expected<FileLock, std::string> lock_file(const std::filesystem::path& file) {
  // A link in its place is opened as itself, not followed.
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::unexpected(error_text(GetLastError()));
  FileLock lock(reinterpret_cast<std::intptr_t>(handle));
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
    return std::unexpected(error_text(GetLastError()));
  return lock;
}

std::expected<std::string, FileReadFailure> read_regular_file(const std::filesystem::path& file) {
  // BACKUP_SEMANTICS opens a folder too, so that one in the file's place is told apart from a
  // file we may not read; the checks below then refuse it.
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return std::unexpected(FileReadFailure{absent ? FileReadFailureKind::absent : FileReadFailureKind::cannot_open,
                                           error_text(error)});
  }
  const std::unique_ptr<void, decltype(&CloseHandle)> closing(handle, &CloseHandle);
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information))
    return std::unexpected(FileReadFailure{FileReadFailureKind::cannot_open, error_text(GetLastError())});
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::unexpected(FileReadFailure{FileReadFailureKind::not_regular, errno_text(static_cast<int>(std::errc::is_a_directory))});
  if (GetFileType(handle) != FILE_TYPE_DISK)
    return std::unexpected(FileReadFailure{FileReadFailureKind::not_regular, std::string(NOT_A_REGULAR_FILE)});
  std::string contents;
  std::string buffer(64 * 1024, '\0');
  while (true) {
    DWORD count = 0;
    if (!ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr))
      return std::unexpected(FileReadFailure{FileReadFailureKind::cannot_read, error_text(GetLastError())});
    if (count == 0) return contents;
    contents.append(buffer.data(), count);
  }
}

// Closing the handle lets the lock go.
FileLock::~FileLock() {
  if (handle != -1) CloseHandle(as_handle(handle));
}

// Windows has no file-size limit signal.
void fail_writes_past_file_size_limit() {}

}  // namespace orvane
