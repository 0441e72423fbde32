// Windows keeps no application records that the launcher reads: its launcher keeps to the
// fixed places, and a desktop lookup finds nothing.
#include "platform/desktop_applications.hpp"

namespace orvane {

struct DesktopRecords {};

std::shared_ptr<DesktopRecords> make_desktop_records() { return std::make_shared<DesktopRecords>(); }

std::optional<FoundProgram> find_desktop_program(std::string_view, const DesktopSurroundings&) { return std::nullopt; }

FoundProgram program_as_found(const std::string& program, const DesktopSurroundings&) {
  return FoundProgram{.shown = program, .command = std::vector<std::string>{program}};
}

std::optional<FoundProgram> find_desktop_application(const ApplicationKind&, const DesktopSurroundings&) {
  return std::nullopt;
}

}  // namespace orvane
