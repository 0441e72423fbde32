// The user's profile and Downloads folders on Windows, from the shell's known folders.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/folders.hpp"

namespace orvane {
namespace {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  PWSTR found = nullptr;
  // The shell hands out the buffer even when the call fails; it is freed in both cases.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found);
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(result) && found != nullptr && *found != L'\0') folder = std::filesystem::path(found);
  CoTaskMemFree(found);
  return folder;
}

}  // namespace

std::optional<std::filesystem::path> system_home_folder() { return known_folder(FOLDERID_Profile); }

// Without a profile folder the user's known folders cannot be determined at all, so the
// Downloads folder counts only when the profile folder is there too.
std::optional<std::filesystem::path> system_downloads_folder() {
  if (!system_home_folder()) return std::nullopt;
  return known_folder(FOLDERID_Downloads);
}

}  // namespace orvane
