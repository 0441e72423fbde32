// Runs the built assistant as a user would: piped standard input, its own HOME and PATH.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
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

// A loopback address where nothing listens: a connection there is refused at once.
inline constexpr std::string_view NOWHERE = "http://127.0.0.1:9";

// No run of the program leaves the machine. The configurations the tests write name every server
// (with_loopback_servers); and on POSIX every run goes through a proxy at NOWHERE unless its setup
// names http_proxy, https_proxy or no_proxy itself, so that the real servers a configuration
// written by the program names are refused at once, without a name being looked up. The tests'
// own servers on 127.0.0.1 are reached directly. (Wine's WinHTTP reads http_proxy too, but knows
// no exceptions to it: there a test that needs the proxy names it.)

ProgramRun run_program(const std::vector<std::string>& command, const ProgramSetup& setup);
ProgramRun run_orvane(const ProgramSetup& setup);

// Whether a script can stand in for the desktop's opener: on POSIX, an xdg-open early on PATH;
// under Wine too, since Wine hands web addresses to the host's xdg-open. Not on Windows itself.
bool opener_can_be_stood_in();

// The lines of a configuration file, then a line pointing each server that they leave out
// (serveur_meteo, serveur_mise_a_jour) at NOWHERE.
std::string with_loopback_servers(std::string_view lines);

// A configuration that turns the logo and the loading animation off, names the user Marie and
// the assistant Vedidi, holds a key, and points every server that `extra_lines` leaves out at
// NOWHERE.
std::string quiet_config(std::string_view extra_lines = "");

// Writes the configuration file of `home`: `lines`, with_loopback_servers. Returns what it wrote.
std::string write_config(const std::filesystem::path& home, std::string_view lines);

}  // namespace orvane::testing
