// Starting a program on POSIX, the one way every test does it: the environment built from a
// ProgramSetup, the standard streams on pipes or on a terminal.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace orvane::testing {

// What the program's standard streams are: three descriptors it gets as 0, 1 and 2, or, when
// `terminal` names one, that terminal on all three as the controlling terminal of a new session,
// as a terminal emulator starts a shell.
struct ChildStreams {
  int input = -1;
  int output = -1;
  int error = -1;
  std::filesystem::path terminal{};
};

// Starts `command` (its first word a path) with the environment, working folder and closed
// streams of `setup`. The signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGPIPE) reach it
// with their usual effect whatever the test process does with them. Throws when it cannot start.
pid_t spawn_program(const std::vector<std::string>& command, const ProgramSetup& setup, const ChildStreams& streams);

// A status from waitpid as the tests compare it: the exit status, or 128 + the signal.
int exit_status(int wait_status);

}  // namespace orvane::testing
