// The launcher on Windows: Discord and the Start Menu under the user's profile, application URIs
// opened by Explorer, ".exe" files searched on every drive and in the program folders.
#include <windows.h>

#include <array>
#include <cwctype>
#include <functional>
#include <unordered_set>

#include "platform/folders.hpp"
#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "unicode/windows/utf16_windows.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

// The drive roots and system folders, in search order; the user's Start Menu comes last.
constexpr std::array<std::wstring_view, 28> FIXED_SEARCH_ROOTS{
    L"A:\\", L"B:\\", L"C:\\Program Files", L"C:\\Program Files (x86)", L"C:\\Windows\\System32",
    L"D:\\", L"E:\\", L"F:\\", L"G:\\", L"H:\\", L"I:\\", L"J:\\", L"K:\\", L"L:\\",
    L"M:\\", L"N:\\", L"O:\\", L"P:\\", L"Q:\\", L"R:\\", L"S:\\", L"T:\\", L"U:\\",
    L"V:\\", L"W:\\", L"X:\\", L"Y:\\", L"Z:\\",
};
constexpr std::wstring_view START_MENU_UNDER_PROFILE = L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
constexpr std::wstring_view DISCORD_UNDER_PROFILE = L"\\AppData\\Local\\Discord\\app-1.0.9166\\Discord.exe";

constexpr std::string_view PROFILE_FOLDER = ORVANE_PROFILE_FOLDER;

// The build names the profile folder under C:\Users; left empty, the running user's own is
// used, as the rest of the program finds it.
std::wstring profile_folder(const std::optional<std::filesystem::path>& home) {
  if (!PROFILE_FOLDER.empty()) return L"C:\\Users\\" + to_utf16(PROFILE_FOLDER);
  return home ? home->native() : std::wstring();
}

struct FileId {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

struct FileIdHash {
  std::size_t operator()(const FileId& id) const noexcept {
    const unsigned long long index = (static_cast<unsigned long long>(id.index_high) << 32) | id.index_low;
    return std::hash<unsigned long long>{}(index) ^ (static_cast<std::size_t>(id.volume) * 0x9E3779B97F4A7C15ULL);
  }
};

// Paths longer than the classic limit are only reachable with the "\\?\" prefix.
std::wstring api_path(const std::wstring& path) {
  if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\")) return path;
  return L"\\\\?\\" + path;
}

// What a path leads to, links and junctions followed; nothing when it leads nowhere.
struct Target {
  bool folder = false;
  FileId id{};
};

std::optional<Target> follow(const std::wstring& path) {
  const HANDLE handle = ::CreateFileW(api_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL read = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!read) return std::nullopt;
  return Target{.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                .id = FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow}};
}

class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// An absent floppy or card reader must not stop the search with a system dialog.
class NoDriveDialogs {
 public:
  NoDriveDialogs() { ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_); }
  ~NoDriveDialogs() { ::SetThreadErrorMode(previous_, nullptr); }
  NoDriveDialogs(const NoDriveDialogs&) = delete;
  NoDriveDialogs& operator=(const NoDriveDialogs&) = delete;

 private:
  DWORD previous_ = 0;
};

class Search {
 public:
  Search(std::wstring path, std::string_view name, std::string_view extension, int depth_limit)
      : path_(std::move(path)), name_(name, extension), depth_limit_(depth_limit) {}

  // Links and junctions are the only way a folder tree loops back on itself, so only folders
  // reached through one (and the starting folder) are remembered: asking every plain folder
  // for its identity would cost an extra open for each.
  void remember(const FileId& id) { entered_.insert(id); }

  // Lists `path_`; on a match `path_` holds it.
  bool in_folder(int depth) {
    // A whole drive takes seconds: Ctrl+C ends the walk at the next folder.
    if (interruption_requested()) return false;
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = ends_with_separator() ? path_ + L"*" : path_ + L"\\*";
    const FindHandle listing(::FindFirstFileExW(api_path(pattern).c_str(), FindExInfoBasic, &entry,
                                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (listing.get() == INVALID_HANDLE_VALUE) return false;
    const std::size_t path_length = path_.size();
    do {
      const std::wstring_view entry_name = entry.cFileName;
      if (entry_name == L"." || entry_name == L"..") continue;
      append_to_path(entry_name);

      bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      bool already_entered = false;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A dangling link is no folder, and is judged by its name like a file.
        const auto target = follow(path_);
        folder = target && target->folder;
        if (folder) already_entered = !entered_.insert(target->id).second;
      }

      if (folder) {
        if (!already_entered && depth < depth_limit_ && in_folder(depth + 1)) return true;
      } else if (name_.matches(to_utf8(entry_name))) {
        return true;
      }
      path_.resize(path_length);
    } while (::FindNextFileW(listing.get(), &entry));
    return false;
  }

  const std::wstring& path() const { return path_; }

 private:
  bool ends_with_separator() const { return !path_.empty() && (path_.back() == L'\\' || path_.back() == L'/'); }

  void append_to_path(std::wstring_view entry_name) {
    if (!ends_with_separator()) path_ += L'\\';
    path_ += entry_name;
  }

  std::wstring path_;
  ExecutableName name_;
  int depth_limit_;
  std::unordered_set<FileId, FileIdHash> entered_;
};

// A network drive answers slowly, and a substituted one (subst) shows a folder of another drive
// a second time: neither is walked. A substituted drive's device is a path ("\\??\\C:\\..."),
// where a drive's own is a volume.
bool is_skipped_drive(const std::wstring& path) {
  if (path.size() < 2 || path[1] != L':' || !iswalpha(path[0])) return false;
  const std::wstring drive = path.substr(0, 2);
  if (::GetDriveTypeW((drive + L"\\").c_str()) == DRIVE_REMOTE) return true;
  wchar_t device[MAX_PATH + 1]{};
  if (::QueryDosDeviceW(drive.c_str(), device, MAX_PATH) == 0) return false;
  return std::wstring_view(device).starts_with(L"\\??\\");
}

}  // namespace

std::vector<std::filesystem::path> launcher_search_roots(const std::optional<std::filesystem::path>& home) {
  std::vector<std::filesystem::path> roots(FIXED_SEARCH_ROOTS.begin(), FIXED_SEARCH_ROOTS.end());
  roots.emplace_back(profile_folder(home) + std::wstring(START_MENU_UNDER_PROFILE));
  return roots;
}

std::string launcher_discord_path() {
  return to_utf8(profile_folder(system_home_folder()) + std::wstring(DISCORD_UNDER_PROFILE));
}

LauncherStyle launcher_style() { return LauncherStyle::fixed_places; }

std::string_view launcher_uri_opener() { return "explorer"; }

std::string_view executable_extension() { return ".exe"; }

std::optional<std::string> find_executable(const std::filesystem::path& folder, std::string_view name,
                                           std::string_view extension, int depth_limit) {
  const NoDriveDialogs no_dialogs;
  std::wstring start = folder.native();
  // "A:\" keeps its separator; "C:\Program Files\" loses the extra one.
  while (start.size() > 3 && (start.back() == L'\\' || start.back() == L'/')) start.pop_back();
  if (is_skipped_drive(start)) return std::nullopt;
  const auto root = follow(start);
  if (!root || !root->folder) return std::nullopt;
  Search search(std::move(start), name, extension, depth_limit);
  search.remember(root->id);
  if (!search.in_folder(0)) return std::nullopt;
  return to_utf8(search.path());
}

}  // namespace orvane
