// Runs the built assistant as a user would: piped standard input, its own HOME and PATH.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvane::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

// On Windows the program also gets the system's own variables (SystemRoot, TEMP...), which it
// cannot start without, and a HOME given here is passed as USERPROFILE as well.
struct ProgramSetup {
  std::string input{};
  std::map<std::string, std::string> environment{};  // besides PATH, which is inherited
  std::vector<std::filesystem::path> path_first{};   // folders put before PATH
  std::filesystem::path working_folder{};            // empty: the test's own
  std::chrono::seconds time_limit{60};
  std::vector<int> closed_descriptors{};             // POSIX: standard streams it starts without
  std::filesystem::path output_file{};               // POSIX: standard output opened on it instead
};

// Every run shortens the program's pauses and network time limits ten times, unless the setup
// names the variable itself ("1" keeps the real durations).
inline constexpr const char* TIME_SCALE_VARIABLE = "ORVANE_TEST_TIME_SCALE";
inline constexpr const char* QUICK_TIME_SCALE = "0.1";

ProgramRun run_program(const std::vector<std::string>& command, const ProgramSetup& setup);
ProgramRun run_orvane(const ProgramSetup& setup);

// Whether a script can stand in for the desktop's opener: on POSIX, an xdg-open early on PATH;
// under Wine too, since Wine hands web addresses to the host's xdg-open. Not on Windows itself.
bool opener_can_be_stood_in();

// A configuration that turns the logo and the loading animation off and points the update
// server at a closed loopback port.
std::string quiet_config(std::string_view extra_lines = "");

}  // namespace orvane::testing
