// A program on three pipes: its input written and its outputs read in one loop, so that neither
// side waits for the other however much either writes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "support/spawn.hpp"
#include "support/started_program.hpp"

namespace orvane::testing {
namespace {

void close_descriptor(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

std::chrono::milliseconds left_until(std::chrono::steady_clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
}

}  // namespace

StartedProgram::StartedProgram(const std::vector<std::string>& command, const ProgramSetup& setup)
    : input_(setup.input) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  try {
    pid_ =
        spawn_program(command, setup, ChildStreams{.input = in_pipe[0], .output = out_pipe[1], .error = err_pipe[1]});
  } catch (...) {
    for (const int end : {in_pipe[0], out_pipe[1], err_pipe[1]}) ::close(end);
    close_streams();
    throw;
  }
  for (const int end : {in_pipe[0], out_pipe[1], err_pipe[1]}) ::close(end);

  // A program that stops reading makes the writes fail instead of ending the test process.
  ::signal(SIGPIPE, SIG_IGN);
  const bool input_closed =
      std::find(setup.closed_descriptors.begin(), setup.closed_descriptors.end(), 0) != setup.closed_descriptors.end();
  if (input_.empty() || input_closed) {
    close_descriptor(in_fd_);
    return;
  }
  // What the pipe takes goes at once, so that a test that only watches files still has given
  // its input; the rest goes while the outputs are read.
  ::fcntl(in_fd_, F_SETFL, ::fcntl(in_fd_, F_GETFL) | O_NONBLOCK);
  write_input();
}

void StartedProgram::write_input() {
  while (in_fd_ >= 0) {
    const ssize_t put = ::write(in_fd_, input_.data() + written_, input_.size() - written_);
    if (put > 0) written_ += static_cast<std::size_t>(put);
    if (written_ == input_.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) close_descriptor(in_fd_);
    if (put < 0 && errno == EAGAIN) return;
  }
}

StartedProgram::~StartedProgram() {
  if (!status_ && pid_ > 0) kill();
  close_streams();
}

void StartedProgram::close_streams() {
  close_descriptor(in_fd_);
  close_descriptor(out_fd_);
  close_descriptor(err_fd_);
}

void StartedProgram::pump(std::chrono::milliseconds limit) {
  pollfd fds[3] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}, {in_fd_, POLLOUT, 0}};
  if (::poll(fds, 3, static_cast<int>(limit.count())) <= 0) return;
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
    if (got > 0) {
      (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      close_descriptor(i == 0 ? out_fd_ : err_fd_);
    }
  }
  if (in_fd_ >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) write_input();
}

bool StartedProgram::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (out_.find(text) == std::string::npos) {
    const auto left = left_until(deadline);
    if (left.count() == 0 || out_fd_ < 0) return false;
    pump(left);
  }
  return true;
}

std::optional<int> StartedProgram::wait_exit(std::chrono::milliseconds limit) {
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!outputs_ended()) {
    const auto left = left_until(deadline);
    if (left.count() == 0) return std::nullopt;
    pump(left);
  }
  // The outputs end a moment before the program itself.
  int status = 0;
  if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, left_until(deadline))) return std::nullopt;
  close_descriptor(in_fd_);
  status_ = exit_status(status);
  return status_;
}

int StartedProgram::kill() {
  if (status_) return *status_;
  ::kill(pid_, SIGKILL);
  // What it started may hold the outputs open: they are not waited for.
  close_streams();
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  status_ = exit_status(status);
  return *status_;
}

}  // namespace orvane::testing
