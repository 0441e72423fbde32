// Starting processes on POSIX with posix_spawn: an argument vector, never a shell. Every program
// runs in a session of its own, so that nothing typed at the assistant's terminal reaches it,
// except a program started for the foreground: that one gets a process group of its own in our
// session and the terminal for as long as it runs.
#include "platform/os_error.hpp"
#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <thread>

extern char** environ;

namespace orvane {
namespace {

// Signals the assistant handles or ignores: a started program gets them back as the system
// gives them, or Ctrl+C and Ctrl+Z would do nothing in it.
constexpr std::array DEFAULT_SIGNALS{SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD, SIGHUP, SIGTERM};

// The terminal as the assistant had it before a foreground program was started. Only the main
// task starts programs, one at a time.
struct TerminalHandOver {
  bool pending = false;
  pid_t program = 0;  // the program the terminal waits to be handed to
  termios settings{};
};

TerminalHandOver hand_over{};

class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnAttributes() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// Until the hand-over, a foreground program that writes to the terminal stops (as one that
// reads or changes its settings does), so that nothing of it comes before our own lines.
void hold_terminal_writes() {
  if (!can_hand_over_terminal() || ::tcgetattr(STDIN_FILENO, &hand_over.settings) != 0) return;
  termios held = hand_over.settings;
  held.c_lflag |= TOSTOP;
  if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &held) == 0) hand_over.pending = true;
}

void restore_terminal_settings() {
  if (!hand_over.pending) return;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &hand_over.settings);
}

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

std::string os_error_text(int code) { return errno_text(code); }

std::expected<StartedProcess, std::string> start_process(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         ProcessOptions options) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnAttributes spawn;
  if (options.discard_input) posix_spawn_file_actions_addopen(&spawn.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (options.discard_output) {
    posix_spawn_file_actions_addopen(&spawn.actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&spawn.actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (!options.working_folder.empty())
    posix_spawn_file_actions_addchdir_np(&spawn.actions_, options.working_folder.c_str());
  // The program gets the standard streams and nothing else of ours: libraries open descriptors
  // without close-on-exec (a socket pair of the HTTP client's among them), which would otherwise
  // stay open in it for as long as it runs.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions_, STDERR_FILENO + 1);

  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : DEFAULT_SIGNALS) sigaddset(&defaults, signal);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  posix_spawnattr_setsigdefault(&spawn.attributes_, &defaults);
  posix_spawnattr_setsigmask(&spawn.attributes_, &unblocked);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.foreground) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&spawn.attributes_, 0);
    hold_terminal_writes();
  } else {
    flags |= POSIX_SPAWN_SETSID;
  }
  posix_spawnattr_setflags(&spawn.attributes_, flags);

  pid_t pid = 0;
  // A name without a slash is looked up on PATH, like the shell would, but without one.
  const int error = posix_spawnp(&pid, program.c_str(), &spawn.actions_, &spawn.attributes_, argv.data(), environ);
  if (error != 0) {
    restore_terminal_settings();
    hand_over.pending = false;
    return std::unexpected(os_error_text(error));
  }
  if (hand_over.pending) hand_over.program = pid;
  return StartedProcess{pid};
}

std::expected<std::optional<int>, std::string> poll_process(const StartedProcess& process) {
  int status = 0;
  const pid_t result = waitpid(static_cast<pid_t>(process.id), &status, WNOHANG);
  if (result < 0) return std::unexpected(os_error_text(errno));
  if (result == 0) return std::optional<int>{};
  // A program that ended before it was handed the terminal leaves it as the assistant had it.
  if (hand_over.pending && hand_over.program == result) {
    restore_terminal_settings();
    hand_over.pending = false;
  }
  return std::optional<int>{exit_code(status)};
}

void release_process(const StartedProcess& process) {
  // The child is reaped when it ends, so that it never lingers as a zombie.
  std::thread([pid = static_cast<pid_t>(process.id)] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

bool can_hand_over_terminal() {
  return ::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

std::expected<int, std::string> run_in_foreground(const StartedProcess& process) {
  const auto pid = static_cast<pid_t>(process.id);
  const bool terminal = hand_over.pending;
  hand_over.pending = false;
  // A background process group that changes the terminal's owner or settings is stopped with
  // SIGTTOU, and the assistant is one while the program runs and when it takes the terminal back.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction previous {};
  ::sigaction(SIGTTOU, &ignore, &previous);

  if (terminal) {
    restore_terminal_settings();
    ::tcsetpgrp(STDIN_FILENO, pid);  // fails only when the program has already ended
  }
  ::kill(-pid, SIGCONT);
  int status = 0;
  int error = 0;
  while (true) {
    if (::waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (!WIFSTOPPED(status)) break;
    // Ctrl+Z: the assistant has no jobs to put it among, so the program goes on.
    if (terminal) ::tcsetpgrp(STDIN_FILENO, pid);
    ::kill(-pid, SIGCONT);
  }

  if (terminal) {
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &hand_over.settings);
  }
  ::sigaction(SIGTTOU, &previous, nullptr);
  if (error != 0) return std::unexpected(os_error_text(error));
  return exit_code(status);
}

}  // namespace orvane
