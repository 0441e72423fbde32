// The user's folders on Windows: the shell's known folders.
#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "platform/environment.hpp"
#include "platform/folders.hpp"
#include "platform/os_error.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {
namespace {

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
  PWSTR raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw, &CoTaskMemFree);
  if (FAILED(result) || raw == nullptr || *raw == L'\0') return std::nullopt;
  return std::filesystem::path(raw);
}

// The folder an environment variable names, when it holds an absolute path.
std::optional<std::filesystem::path> absolute_folder_in(const wchar_t* variable) {
  const DWORD length = GetEnvironmentVariableW(variable, nullptr, 0);
  if (length <= 1) return std::nullopt;
  std::wstring value(length, L'\0');
  const DWORD copied = GetEnvironmentVariableW(variable, value.data(), length);
  if (copied == 0 || copied >= length) return std::nullopt;
  value.resize(copied);
  std::filesystem::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<std::filesystem::path> system_home_folder() {
  // USERPROFILE is what the system sets for the logged-on user, so it names the same folder as
  // the known folder; reading it first lets a user, or a test, point the assistant elsewhere.
  if (auto profile = absolute_folder_in(L"USERPROFILE")) return profile;
  return known_folder(FOLDERID_Profile);
}

// Without a profile folder the user's known folders cannot be determined at all, so the
// Downloads folder counts only when the profile folder is there too, as on POSIX where it is
// found from the home folder.
std::optional<std::filesystem::path> system_downloads_folder() {
  if (!system_home_folder()) return std::nullopt;
  return known_folder(FOLDERID_Downloads);
}

std::optional<std::filesystem::path> system_local_data_folder() {
  // Read first for the same reason as USERPROFILE: a user, or a test, may point it elsewhere.
  if (auto folder = absolute_folder_in(L"LOCALAPPDATA")) return folder;
  return known_folder(FOLDERID_LocalAppData);
}

std::expected<void, std::string> create_owner_only_file(const std::filesystem::path& file) {
  // The file takes the access list of its folder; the profile folder already shuts out other
  // standard users, which is what the POSIX build gets from mode 0600.
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
  CloseHandle(handle);
  return {};
}

}  // namespace orvane
