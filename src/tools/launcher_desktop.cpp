// The launcher the desktop's way: what the desktop offers, then the search roots; every program
// is watched for a moment in case it fails at once, and one that needs the terminal is then lent it.
#include "tools/launcher_desktop.hpp"

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser.hpp"
#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "tools/launch_outcomes.hpp"
#include "tools/launcher.hpp"

namespace orvane {
namespace {

DesktopSurroundings desktop_surroundings(Services& services) {
  return DesktopSurroundings{.environment = services.environment,
                             .home = services.home_folder(),
                             .records = services.desktop_records.get()};
}

// What becomes of a watched program that still runs at the end of the grace period: one started
// away from the terminal is let go, one that needs the terminal is handed it after our lines.
enum class AfterWatch { release, hand_over };

// Watches a started program for the grace period: one that fails at once did not start, whether
// it needs the terminal or not. Checked often, so that a quick end costs no more than it must.
// True when the program still runs.
std::expected<bool, std::string> watch_start(Services& services, const StartedProcess& started,
                                             std::string_view program, AfterWatch after) {
  constexpr std::chrono::milliseconds step{20};
  for (auto waited = std::chrono::milliseconds::zero(); waited < START_GRACE_PERIOD; waited += step) {
    const auto status = services.poll_process(started);
    if (!status) break;
    if (status->has_value()) {
      if (**status == 0) return false;
      return std::unexpected(early_failure_text(std::filesystem::path(program).filename().string(), **status));
    }
    try {
      services.sleep(step);
    } catch (...) {
      // Ctrl+C while it is watched: a program kept off the terminal would wait there for ever,
      // so it gets the terminal, where the user's next Ctrl+C reaches it.
      if (after == AfterWatch::hand_over) {
        services.out.flush();
        (void)services.run_in_foreground(started);
      } else {
        services.release_process(started);
      }
      throw;
    }
  }
  if (after == AfterWatch::release) services.release_process(started);
  return true;
}

// Starts the program: in the foreground when it needs the terminal and the terminal can be lent
// (the process is returned while it runs, to be handed the terminal once the success line is
// out), otherwise on its own, a desktop application with nothing of our console.
std::expected<std::optional<StartedProcess>, std::string> start_found(Services& services, const FoundProgram& program) {
  if (!program.command) return std::unexpected(program.command.error());
  const std::vector<std::string>& command = *program.command;
  const std::vector<std::string> arguments(command.begin() + 1, command.end());
  const bool foreground = !program.window && services.can_hand_over_terminal();
  const auto started = start_after_flush(services, command.front(), arguments,
                                         ProcessOptions{.discard_output = program.window,
                                                        .discard_input = program.window,
                                                        .foreground = foreground,
                                                        .working_folder = program.working_folder});
  if (!started) return std::unexpected(started.error());
  const auto runs =
      watch_start(services, *started, command.front(), foreground ? AfterWatch::hand_over : AfterWatch::release);
  if (!runs) return std::unexpected(runs.error());
  if (foreground && *runs) return std::optional<StartedProcess>{*started};
  return std::optional<StartedProcess>{};
}

// The success line is out: the program gets the terminal until it ends.
void hand_over(Services& services, const std::optional<StartedProcess>& foreground) {
  services.out.flush();
  if (foreground) (void)services.run_in_foreground(*foreground);
}

std::optional<FoundProgram> in_search_roots(Services& services, std::string_view name) {
  for (const auto& root : services.launcher_search_roots()) {
    const auto path = find_executable(root, name, executable_extension());
    // A walk cut short by Ctrl+C found nothing, which must not be reported as a miss.
    stop_if_interrupted();
    if (path) return program_as_found(*path, desktop_surroundings(services));
  }
  return std::nullopt;
}

}  // namespace

bool open_desktop_kind(Services& services, std::string_view name, const DesktopOpening& opening) {
  if (!opening.address.empty()) {
    services.out.flush();
    if (const auto opened = services.open_url(std::string(opening.address)); !opened) {
      report_launch_failure(services.out, name, opened.error());
      return false;
    }
    report_launched(services.out, name);
    return true;
  }
  const auto found = find_desktop_application(opening.kind, desktop_surroundings(services));
  if (!found) {
    report_launch_failure(services.out, name, "aucune application de ce type n'est installée");
    return false;
  }
  const auto started = start_found(services, *found);
  if (!started) {
    report_launch_failure(services.out, name, started.error());
    return false;
  }
  report_launched(services.out, name);
  hand_over(services, *started);
  return true;
}

// A failed start ends the search, as with the fixed places, and its error line says it all.
bool desktop_search_and_start(Services& services, std::string_view name) {
  std::optional<FoundProgram> found = find_desktop_program(name, desktop_surroundings(services));
  if (!found) found = in_search_roots(services, name);
  if (!found) {
    report_not_found(services.out, name);
    return false;
  }
  report_attempt(services.out, found->shown);
  const auto started = start_found(services, *found);
  if (!started) {
    report_launch_failure(services.out, plain_path_form(found->shown), started.error());
    return false;
  }
  report_launched(services.out, plain_path_form(found->shown));
  hand_over(services, *started);
  return true;
}

}  // namespace orvane
