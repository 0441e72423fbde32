// The launcher's fixed places: the opener for application URIs, and the search of fixed folders.
#include "tools/launcher_fixed_places.hpp"

#include <string>

#include "base/ascii.hpp"
#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "tools/launch_outcomes.hpp"
#include "tools/launcher.hpp"

namespace orvane {

bool open_by_uri(Services& services, std::string_view name, std::string_view uri) {
  const auto started = start_after_flush(services, std::string(launcher_uri_opener()), {std::string(uri)});
  if (!started) {
    report_launch_failure(services.out, name, started.error());
    return false;
  }
  report_launched(services.out, name);
  services.release_process(*started);
  return true;
}

namespace {

// "notepad.exe" is the program "notepad": the search adds the extension itself.
std::string_view without_executable_extension(std::string_view name) {
  const std::string_view extension = executable_extension();
  if (extension.empty() || name.size() <= extension.size()) return name;
  const std::string_view end = name.substr(name.size() - extension.size());
  return ascii_lower_equals(end, extension) ? name.substr(0, name.size() - extension.size()) : name;
}

}  // namespace

bool fixed_places_search_and_start(Services& services, std::string_view name) {
  const std::string_view program = without_executable_extension(name);
  for (const auto& root : services.launcher_search_roots()) {
    const auto found = find_executable(root, program, executable_extension());
    // A walk cut short by Ctrl+C found nothing, which must not be reported as a miss.
    stop_if_interrupted();
    if (!found) continue;
    report_attempt(services.out, *found);
    const auto started = start_after_flush(services, *found, {});
    if (!started) {
      report_launch_failure(services.out, plain_path_form(*found), started.error());
      break;
    }
    report_launched(services.out, plain_path_form(*found));
    services.release_process(*started);
    return true;
  }
  report_not_found(services.out, name);
  return false;
}

}  // namespace orvane
