// Standard input on POSIX.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/ascii.hpp"
#include "platform/console.hpp"
#include "platform/os_error.hpp"
#include "unicode/text.hpp"

namespace orvane {

ReadLineResult read_console_line() {
  char* buffer = nullptr;
  std::size_t capacity = 0;
  // A flag left by an earlier failure would make this read fail without a cause of its own.
  std::clearerr(stdin);
  errno = 0;
  const ssize_t length = ::getline(&buffer, &capacity, stdin);
  const int code = errno;
  const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
  if (length < 0) {
    if (std::ferror(stdin)) {
      std::clearerr(stdin);
      return std::unexpected(os_error_text(code));
    }
    return std::optional<std::string>{};
  }
  std::string_view line(buffer, static_cast<std::size_t>(length));
  if (line.ends_with('\n')) line.remove_suffix(1);
  return std::optional<std::string>{to_valid_utf8(line)};
}

bool wait_for_first_key(std::chrono::milliseconds) { return true; }

bool console_keeps_the_history() { return false; }

std::vector<std::string> program_arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(to_valid_utf8(argv[i]));
  return arguments;
}

bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

std::optional<std::size_t> output_columns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

bool console_shows_unicode() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string set = ascii_lower(value);
    return set.find("utf-8") != std::string::npos || set.find("utf8") != std::string::npos;
  }
  return false;
}

bool console_wants_colour() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour == nullptr || *no_colour == '\0';
}

void prepare_console() {}

void ensure_standard_streams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this very one, since the ones below it are open by now.
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

}  // namespace orvane
