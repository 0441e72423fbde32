// Running a program on POSIX: the started program, read to its end.
#include "support/run_program.hpp"
#include "support/started_program.hpp"

namespace orvane::testing {

ProgramRun run_program(const std::vector<std::string>& command, const ProgramSetup& setup) {
  StartedProgram program(command, setup);
  const auto status = program.wait_exit(setup.time_limit);
  const int ended = status ? *status : program.kill();
  return ProgramRun{.out = program.out(), .err = program.err(), .status = ended};
}

bool opener_can_be_stood_in() { return true; }

}  // namespace orvane::testing
