#include "support/pty_session.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace orvane::testing {

PtySession::PtySession(const std::map<std::string, std::string>& environment,
                       const std::filesystem::path& working_folder) {
  std::vector<std::string> entries;
  const char* inherited = std::getenv("PATH");
  if (!environment.contains("PATH"))
    entries.push_back(std::string("PATH=") + (inherited != nullptr ? inherited : "/usr/bin:/bin"));
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = ORVANE_BINARY;
  char* argv[] = {program.data(), nullptr};

  winsize size{};
  size.ws_row = 40;
  size.ws_col = 120;
  const pid_t pid = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    if (::chdir(working_folder.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  pid_ = pid;
}

PtySession::~PtySession() {
  if (!status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void PtySession::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t put = ::write(master_, keys.data(), keys.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(put));
  }
}

bool PtySession::read_some(std::chrono::milliseconds limit) {
  pollfd descriptor{master_, POLLIN, 0};
  if (::poll(&descriptor, 1, static_cast<int>(limit.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;  // EIO once the program and its terminal are gone
  screen_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const std::size_t found = screen_.find(text, consumed_);
    if (found != std::string::npos) {
      consumed_ = found + text.size();
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!read_some(left) && std::chrono::steady_clock::now() < deadline) {
      // The program is gone: nothing more will come.
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return screen_.find(text, consumed_) != std::string::npos;
      }
    }
  }
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds limit) {
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      while (read_some(std::chrono::milliseconds(0))) {
      }
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    read_some(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

}  // namespace orvane::testing
