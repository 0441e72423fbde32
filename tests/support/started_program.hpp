// The built assistant running on pipes (POSIX), read while it runs: for what must reach the
// output before the program waits, and for signals sent in the middle of its work.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.hpp"

namespace orvane::testing {

class StartedProgram {
 public:
  // Writes `setup.input` and closes the input, as `run_program` does.
  StartedProgram(const std::vector<std::string>& command, const ProgramSetup& setup);
  ~StartedProgram();  // kills the program when it is still running
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Reads until `text` appears on standard output; false when it has not within `limit` or
  // the output ended without it.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Reads everything left, then the status (128 + signal when a signal ended it); nothing when
  // the program is still running after `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(20));

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  // Reads what is there, waiting at most `limit`; false once both outputs have ended.
  bool read_some(std::chrono::milliseconds limit);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::optional<int> status_{};
  std::string out_{};
  std::string err_{};
};

}  // namespace orvane::testing
