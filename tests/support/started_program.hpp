// The built assistant, or another program, running on pipes (POSIX) and read while it runs: for
// what must reach the output before the program waits, for signals sent in the middle of its
// work, and under run_program for whole runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/eventually.hpp"
#include "support/run_program.hpp"

namespace orvane::testing {

class StartedProgram {
 public:
  // Writes `setup.input` while the program runs, then closes the input.
  StartedProgram(const std::vector<std::string>& command, const ProgramSetup& setup);
  ~StartedProgram();  // kills the program when it is still running
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Reads until `text` appears on standard output; false when it has not within `limit` or
  // the output ended without it.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds limit = EVENTUALLY_LIMIT);
  // Reads everything left, then the status (128 + signal when a signal ended it); nothing when
  // the program is still running after `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = EVENTUALLY_LIMIT);
  // Ends the program with SIGKILL and gives its status.
  int kill();

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  // Writes what the input takes and reads what the outputs hold, waiting at most `limit` for
  // either; notes each stream's end.
  void pump(std::chrono::milliseconds limit);
  // Writes what the input pipe takes now; closes it once everything is written.
  void write_input();
  bool outputs_ended() const { return out_fd_ < 0 && err_fd_ < 0; }
  void close_streams();

  pid_t pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string input_{};
  std::size_t written_ = 0;
  std::optional<int> status_{};
  std::string out_{};
  std::string err_{};
};

}  // namespace orvane::testing
