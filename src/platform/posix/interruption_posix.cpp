// Ctrl+C on POSIX systems: SIGINT raises the flag and writes a byte into a pipe, so that a
// thread waiting for a key wakes up too.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/interruption.hpp"
#include "platform/posix/interruption_wake_posix.hpp"

namespace orvane {
namespace {

int wake_pipe[2] = {-1, -1};

extern "C" void on_interrupt(int) {
  const int saved = errno;
  raise_interruption_flag();
  const char byte = 1;
  // A full pipe already holds a wake-up: losing this byte loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(wake_pipe[1], &byte, 1);
  errno = saved;
}

bool make_wake_pipe();

void drain_wake_pipe() {
  if (!make_wake_pipe()) return;
  char buffer[64];
  while (::read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

// Made once, before any handler may write into it.
bool make_wake_pipe() {
  static std::once_flag made;
  std::call_once(made, [] {
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  });
  return wake_pipe[0] >= 0;
}

bool handler_installed = false;

}  // namespace

bool catch_interruptions() {
  if (handler_installed) return true;
  if (!make_wake_pipe()) return false;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // Blocking calls elsewhere carry on; the line editor's poll still returns at once.
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGINT, &action, nullptr) != 0) return false;
  handler_installed = true;
  return true;
}

bool catch_interruptions_without_editor() { return false; }

void request_interruption() {
  raise_interruption_flag();
  if (make_wake_pipe()) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_pipe[1], &byte, 1);
  }
}

void clear_interruption() {
  drain_wake_pipe();
  lower_interruption_flag();
}

int interruption_wake_descriptor() { return make_wake_pipe() ? wake_pipe[0] : -1; }

}  // namespace orvane
