// Starting other programs from an argument vector; never through a shell.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

struct ProcessOptions {
  bool discard_output = false;  // standard output and error go nowhere
  bool no_window = false;       // no console window (meaningful on Windows only)
};

struct StartedProcess {
  long long id = 0;
};

// The error text is the system's description followed by " (os error N)".
std::expected<StartedProcess, std::string> start_process(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         ProcessOptions options = {});
// The exit code when the process has ended, nothing while it runs; does not wait.
std::expected<std::optional<int>, std::string> poll_process(const StartedProcess& process);
// Stops tracking the process; it runs on and is cleaned up when it ends.
void release_process(const StartedProcess& process);

}  // namespace orvane
