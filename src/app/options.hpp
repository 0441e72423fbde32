// The command line: a few options, read by walking one table.
#pragma once

#include <expected>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class RunMode { session, help, version, one_shot };

struct Options {
  RunMode mode = RunMode::session;
  std::vector<std::string> lines{};  // the -c lines, in the order given
};

// What was wrong with the command line, in French, without the usage that follows it.
struct OptionError {
  std::string message{};
};

// `arguments` leaves out the program's name. Help wins over the version, which wins over
// one-shot lines; "--" ends the options, and no argument that is not an option is accepted.
[[nodiscard]] std::expected<Options, OptionError> parse_options(std::span<const std::string_view> arguments);

// The usage text, ending with a line break; it names the places of the configuration file and
// of the history, both ready to print. No history path: the console reads and recalls the lines
// itself and keeps no file (Windows), and the manual is the guide beside the program.
std::string usage_text(std::string_view config_path, std::optional<std::string_view> history_path);

// "orvane 1.0.6" and a line break.
std::string version_text();

// Exit statuses of the command line.
inline constexpr int EXIT_USAGE = 2;

}  // namespace orvane
