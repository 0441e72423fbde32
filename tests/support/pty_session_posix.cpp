// A pseudo-terminal whose other side is the program, started by spawn_program.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "support/pty_session.hpp"
#include "support/spawn.hpp"

namespace orvane::testing {

ProgramSetup terminal_setup(const std::filesystem::path& home, std::map<std::string, std::string> extra) {
  std::map<std::string, std::string> environment{
      {"HOME", home.string()}, {"TERM", "xterm"}, {TIME_SCALE_VARIABLE, "1"}};
  for (auto& [name, value] : extra) environment[name] = std::move(value);
  return ProgramSetup{.environment = std::move(environment), .working_folder = home};
}

PtySession::PtySession(const ProgramSetup& setup, const std::vector<std::string>& arguments) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char terminal[128];
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, terminal, sizeof terminal) != 0) {
    if (master_ >= 0) ::close(master_);
    throw std::runtime_error("no pseudo-terminal");
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  winsize size{};
  size.ws_row = 40;
  size.ws_col = 120;
  ::ioctl(master_, TIOCSWINSZ, &size);
  try {
    std::vector<std::string> command{ORVANE_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = spawn_program(command, setup, ChildStreams{.terminal = terminal});
  } catch (...) {
    ::close(master_);
    throw;
  }
}

PtySession::~PtySession() {
  if (!status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(master_);
}

void PtySession::pump() {
  char buffer[4096];
  const auto drain = [&] {
    ssize_t got = 0;
    // Stops at EAGAIN (nothing more now) and at EIO (nobody has the terminal open any more).
    while ((got = ::read(master_, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
      if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
  };
  drain();
  int status = 0;
  if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
    drain();  // what it wrote just before it ended
    status_ = exit_status(status);
  }
}

void PtySession::send(std::string_view keys) {
  // The terminal takes a few kilobytes at a time; the program must read the rest first.
  const bool all_sent = eventually([&] {
    while (!keys.empty()) {
      const ssize_t put = ::write(master_, keys.data(), keys.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      keys.remove_prefix(static_cast<std::size_t>(put));
    }
    pump();
    return keys.empty() || status_.has_value();
  });
  if (!all_sent) ADD_FAILURE() << "the terminal took no more keys; screen:\n" << unconsumed();
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds limit) {
  std::size_t found = std::string::npos;
  (void)eventually(
      [&] {
        pump();
        found = screen_.find(text, consumed_);
        return found != std::string::npos || status_.has_value();
      },
      limit);
  if (found == std::string::npos) return false;
  consumed_ = found + text.size();
  return true;
}

bool PtySession::editor_has_terminal() const {
  // On Linux the master side reports the modes of the terminal the program has.
  termios modes{};
  return ::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & (ICANON | ECHO)) == 0;
}

bool PtySession::wait_for_editor(std::chrono::milliseconds limit) {
  bool taken = false;
  (void)eventually(
      [&] {
        pump();  // a program held up by a full screen never gets to its editor
        taken = !status_ && editor_has_terminal();
        return taken || status_.has_value();
      },
      limit);
  return taken;
}

void PtySession::type_line(const std::vector<std::string_view>& groups) {
  if (!wait_for_editor()) ADD_FAILURE() << "the line editor never took the terminal; screen:\n" << unconsumed();
  for (const std::string_view keys : groups) send(keys);
  send("\r");
}

::testing::AssertionResult PtySession::answers(std::string_view answer) {
  if (!wait_for(answer)) return ::testing::AssertionFailure() << "wanted " << answer << " in:\n" << unconsumed();
  if (!wait_for(PROMPT))
    return ::testing::AssertionFailure() << "no prompt after " << answer << " in:\n" << unconsumed();
  return ::testing::AssertionSuccess();
}

std::optional<int> PtySession::leave() {
  if (!wait_for_editor()) ADD_FAILURE() << "the line editor never took the terminal; screen:\n" << unconsumed();
  send("\x04");
  return wait_exit();
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds limit) {
  (void)eventually(
      [&] {
        pump();
        return status_.has_value();
      },
      limit);
  return status_;
}

}  // namespace orvane::testing
