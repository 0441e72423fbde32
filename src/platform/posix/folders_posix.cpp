// The user's folders on POSIX.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/folders.hpp"
#include "platform/os_error.hpp"

namespace orvane {

std::optional<std::filesystem::path> system_home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::filesystem::path(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && *result->pw_dir != '\0')
    return std::filesystem::path(result->pw_dir);
  return std::nullopt;
}

std::optional<std::filesystem::path> system_downloads_folder() {
  const auto home = system_home_folder();
  if (!home) return std::nullopt;
  std::filesystem::path config_home = *home / ".config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') config_home = xdg;
  std::ifstream file(config_home / "user-dirs.dirs");
  std::string line;
  std::optional<std::filesystem::path> found;
  while (std::getline(file, line)) {
    constexpr std::string_view KEY = "XDG_DOWNLOAD_DIR=";
    if (!line.starts_with(KEY)) continue;
    std::string value = line.substr(KEY.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) {
      value = home->string() + value.substr(5);
    } else if (!value.starts_with("/")) {
      continue;
    }
    found = std::filesystem::path(value);
  }
  return found;
}

std::expected<void, std::string> create_owner_only_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  ::close(fd);
  return {};
}

}  // namespace orvane
