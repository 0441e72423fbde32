// Starting processes on POSIX with posix_spawn: an argument vector, never a shell.
#include "platform/os_error.hpp"
#include "platform/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <thread>

extern char** environ;

namespace orvane {

std::string os_error_text(int code) {
  // A failure whose call left no code of its own is never reported as a success.
  if (code == 0) code = EIO;
  return fmt::format("{} (os error {})", std::strerror(code), code);
}

std::expected<StartedProcess, std::string> start_process(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         ProcessOptions options) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.discard_output) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // A name without a slash is looked up on PATH, like the shell would, but without one.
  const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::unexpected(os_error_text(error));
  return StartedProcess{pid};
}

std::expected<std::optional<int>, std::string> poll_process(const StartedProcess& process) {
  int status = 0;
  const pid_t result = waitpid(static_cast<pid_t>(process.id), &status, WNOHANG);
  if (result < 0) return std::unexpected(os_error_text(errno));
  if (result == 0) return std::optional<int>{};
  if (WIFEXITED(status)) return std::optional<int>{WEXITSTATUS(status)};
  return std::optional<int>{128 + WTERMSIG(status)};
}

void release_process(const StartedProcess& process) {
  // The child is reaped when it ends, so that it never lingers as a zombie.
  std::thread([pid = static_cast<pid_t>(process.id)] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace orvane
