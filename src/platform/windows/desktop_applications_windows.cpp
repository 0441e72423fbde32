// Windows keeps no application records that the launcher reads: its launcher keeps to the
// fixed places, and a desktop lookup finds nothing.
#include "platform/desktop_applications.hpp"

namespace orvane {

std::optional<FoundProgram> find_desktop_program(std::string_view, const DesktopSurroundings&) { return std::nullopt; }

std::optional<FoundProgram> find_desktop_application(const ApplicationKind&, const DesktopSurroundings&) {
  return std::nullopt;
}

}  // namespace orvane
