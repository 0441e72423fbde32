// The user's folders on POSIX.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/os_error.hpp"
#include "platform/posix/user_dirs_posix.hpp"

namespace orvane {

// Takes HOME when it is set and non-empty. Otherwise it looks up the real user id in the password
// database. It returns nothing when both give no usable folder.
std::optional<std::filesystem::path> system_home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::filesystem::path(home);
  // sysconf answers -1 when the system sets no limit, so 16384 bytes is then used as the buffer
  // size.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* result = nullptr;
  // getpwuid_r returns 0 with a null result when the user has no entry, so the result is checked
  // as well as the return code.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && *result->pw_dir != '\0')
    return std::filesystem::path(result->pw_dir);
  return std::nullopt;
}

namespace {

// The value's text up to its closing quote (to the end of the line, leniently, when it has no
// quotes), with \", \\ and \$ standing for their second character as in a shell's quoted word.
std::optional<std::string> unescape(std::string_view value, bool quoted) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Anything after the closing quote is dropped: for "$HOME/Dl" # note, the text kept is /Dl.
    if (quoted && c == '"') return text;
    // A backslash before any other character, or at the very end, is kept as it is, so a\b stays
    // a\b.
    if (c == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\' || value[i + 1] == '$')) {
      text += value[++i];
    } else {
      text += c;
    }
  }
  if (quoted) return std::nullopt;  // no closing quote
  return text;
}

}  // namespace

// Every line is scanned, and found is overwritten each time, so the last XDG_DOWNLOAD_DIR line
// that yields a path wins. A value that starts with neither $HOME nor / is skipped.
std::optional<std::filesystem::path> downloads_from_user_dirs(std::string_view contents,
                                                              const std::filesystem::path& home) {
  constexpr std::string_view KEY = "XDG_DOWNLOAD_DIR=";
  constexpr std::string_view HOME = "$HOME";
  std::optional<std::filesystem::path> found;
  std::size_t pos = 0;
  while (pos < contents.size()) {
    // find gives npos when the last line has no newline; clamping to size still takes that line,
    // and pos then passes the end, which stops the loop.
    const std::size_t end = std::min(contents.find('\n', pos), contents.size());
    std::string_view line = contents.substr(pos, end - pos);
    pos = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with(KEY)) continue;
    std::string_view value = line.substr(KEY.size());
    const bool quoted = value.starts_with('"');
    if (quoted) value.remove_prefix(1);
    // "$HOME" is the only variable, and only as the value's first word.
    const bool in_home = value.starts_with(HOME) && (value.size() == HOME.size() || value[HOME.size()] == '/' ||
                                                      (quoted && value[HOME.size()] == '"'));
    // For "$HOME/Downloads", rest is /Downloads and becomes home/Downloads; a bare "$HOME" leaves
    // it empty and gives home itself. $HOMEX/Dl is not taken, because the character after $HOME
    // must be a slash or the end.
    if (in_home) {
      const auto rest = unescape(value.substr(HOME.size()), quoted);
      // An unclosed quote skips this line and keeps any earlier result.
      if (!rest) continue;
      std::string_view relative = *rest;
      while (relative.starts_with('/')) relative.remove_prefix(1);
      found = relative.empty() ? home : home / relative;
    } else if (value.starts_with('/')) {
      if (const auto absolute = unescape(value, quoted)) found = std::filesystem::path(*absolute);
    }
  }
  return found;
}

// XDG_CONFIG_HOME counts only when it is absolute; otherwise the file is read from home/.config.
// Without a home folder there is no answer.
std::optional<std::filesystem::path> system_downloads_folder() {
  const auto home = system_home_folder();
  if (!home) return std::nullopt;
  std::filesystem::path config_home = *home / ".config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') config_home = xdg;
  // Read without waiting: a FIFO in its place must not hold the download.
  const auto contents = read_regular_file(config_home / "user-dirs.dirs");
  if (!contents) return std::nullopt;
  return downloads_from_user_dirs(*contents, *home);
}

std::optional<std::filesystem::path> system_local_data_folder() { return std::nullopt; }

std::expected<void, std::string> create_owner_only_file(const std::filesystem::path& file) {
  // O_TRUNC empties an existing file. The owner-only mode applies only when open creates the file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  ::close(fd);
  return {};
}

}  // namespace orvane
