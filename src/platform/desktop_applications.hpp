// The applications a desktop offers the launcher's desktop style, found by name or by kind, each
// as a command ready to start. On POSIX systems they come from the freedesktop.org desktop
// entries and the programs on PATH. Windows keeps no such records for the launcher to read: its
// launcher keeps to the fixed places, and there nothing is found.
#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The desktop's records as read for one session: read at the first search, and again only when
// one of the folders they lie in has changed since (a record added, removed or replaced there).
struct DesktopRecords;
std::shared_ptr<DesktopRecords> make_desktop_records();

// What the desktop's records are found from: the environment (PATH, and the variables that say
// where the desktop keeps its records) and the home folder; and, when given, the records kept
// from earlier searches.
struct DesktopSurroundings {
  std::function<std::optional<std::string>(const std::string& name)> environment{};
  std::optional<std::filesystem::path> home{};
  DesktopRecords* records = nullptr;
};

// A program found for the launcher: what its lines show, and how it starts.
struct FoundProgram {
  std::string shown{};  // the desktop entry's file or the executable's path
  std::expected<std::vector<std::string>, std::string> command{};  // else why it cannot start
  bool window = false;  // a desktop application, which never needs the terminal
  std::string working_folder{};
};

// A kind of application: the file ids the desktops usually give it, tried first, then groups of
// categories, tried in order, an application of the kind listing every category of a group.
// Empty texts are unused.
struct ApplicationKind {
  std::array<std::string_view, 2> file_ids{};
  std::array<std::array<std::string_view, 2>, 2> categories{};
};

// The desktop's application that answers to `name`, else an executable of that name lying
// directly in a PATH folder. An application's program is looked up in that same PATH.
std::optional<FoundProgram> find_desktop_program(std::string_view name, const DesktopSurroundings& surroundings);
// How the program at the path `program` (found on PATH or in a search root) starts: as the desktop's
// application whose own program it is (the same file as its Exec or TryExec program, links
// followed), else as it is, a program of the terminal.
FoundProgram program_as_found(const std::string& program, const DesktopSurroundings& surroundings);
// The desktop's first application of the kind.
std::optional<FoundProgram> find_desktop_application(const ApplicationKind& kind,
                                                     const DesktopSurroundings& surroundings);

}  // namespace orvane
