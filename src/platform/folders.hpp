// Where the user's files live.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// POSIX: $HOME, else the password database. Windows: %USERPROFILE%, else the known folder
// for the user profile.
std::optional<std::filesystem::path> system_home_folder();
// POSIX: the XDG Downloads folder when the user has one. Windows: the known Downloads folder.
std::optional<std::filesystem::path> system_downloads_folder();
// Windows: %LOCALAPPDATA% when it holds an absolute path, else the known folder for the user's
// local application data. POSIX has no such folder (the XDG state folder stands for it): nothing.
std::optional<std::filesystem::path> system_local_data_folder();

// A path from UTF-8 text, and back. On Windows a path built from a plain std::string takes its
// bytes as Latin-1, so text that may hold accents goes through these.
inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string path_to_utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Creates (or empties) a file that only its owner may read and write, for files that hold
// secrets; the error is the system's description.
[[nodiscard]] std::expected<void, std::string> create_owner_only_file(const std::filesystem::path& file);

}  // namespace orvane
