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
  // The following are meaningful on POSIX systems only, where every started program runs in a
  // session of its own, out of reach of the signals typed at the assistant's terminal.
  bool discard_input = false;   // standard input reads from the null device
  // Instead of a session of its own, a process group of its own in the assistant's session, kept
  // off the terminal until run_in_foreground hands it over.
  bool foreground = false;
  std::string working_folder{};  // empty: the assistant's own
};

struct StartedProcess {
  long long id = 0;
};

// The error text is the system's description followed by " (os error N)".
[[nodiscard]] std::expected<StartedProcess, std::string> start_process(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         ProcessOptions options = {});
// The exit code when the process has ended, nothing while it runs; does not wait.
[[nodiscard]] std::expected<std::optional<int>, std::string> poll_process(const StartedProcess& process);
// Stops tracking the process; it runs on and is cleaned up when it ends.
void release_process(const StartedProcess& process);

// Whether a program started for the foreground can be given the terminal: standard input is a
// terminal whose foreground the assistant holds. Never on Windows, where programs share the
// console as they are.
bool can_hand_over_terminal();
// Gives the terminal to a process started with `foreground`, waits for it to end, then takes
// the terminal back with the assistant's own settings. The exit code (128 + signal when a
// signal ended it).
[[nodiscard]] std::expected<int, std::string> run_in_foreground(const StartedProcess& process);

}  // namespace orvane
