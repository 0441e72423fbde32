// The desktop's applications on POSIX systems: the freedesktop.org desktop entries, then the
// programs on PATH.
#include "platform/desktop_applications.hpp"

#include "platform/launcher.hpp"
#include "platform/posix/desktop_entries_posix.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Read once for a whole lookup.
struct DesktopPlaces {
  std::vector<fs::path> path{};
  std::vector<DesktopEntry> entries{};
};

DesktopPlaces desktop_places(const DesktopSurroundings& surroundings) {
  DesktopPlaces places;
  places.path = path_folders(surroundings.environment("PATH").value_or(""));
  const auto folders = application_folders(surroundings.environment("XDG_DATA_HOME"),
                                           surroundings.environment("XDG_DATA_DIRS"), surroundings.home);
  places.entries = read_desktop_entries(folders);
  return places;
}

// The entry's program is looked up in the same PATH as the rest of the search.
FoundProgram from_entry(const DesktopEntry& entry, std::span<const fs::path> path) {
  auto command = entry_command(entry);
  if (command)
    if (const auto program = find_program(command->front(), path)) command->front() = program->string();
  return FoundProgram{.shown = entry.file.string(),
                      .command = std::move(command),
                      .window = !entry.terminal,
                      .working_folder = entry.working_folder};
}

const DesktopEntry* find_kind(const DesktopPlaces& places, const ApplicationKind& kind) {
  for (const std::string_view id : kind.file_ids)
    if (!id.empty())
      if (const DesktopEntry* entry = find_entry_by_id(places.entries, id, places.path)) return entry;
  for (const auto& group : kind.categories) {
    std::vector<std::string_view> categories;
    for (const std::string_view category : group)
      if (!category.empty()) categories.push_back(category);
    if (categories.empty()) continue;
    if (const DesktopEntry* entry = find_entry_by_categories(places.entries, categories, places.path)) return entry;
  }
  return nullptr;
}

}  // namespace

std::optional<FoundProgram> find_desktop_program(std::string_view name, const DesktopSurroundings& surroundings) {
  const DesktopPlaces places = desktop_places(surroundings);
  if (const DesktopEntry* entry = find_entry_by_name(places.entries, name, places.path))
    return from_entry(*entry, places.path);
  for (const fs::path& folder : places.path)
    if (const auto path = find_executable(folder, name, executable_extension(), 0))
      return FoundProgram{.shown = *path, .command = std::vector<std::string>{*path}};
  return std::nullopt;
}

std::optional<FoundProgram> find_desktop_application(const ApplicationKind& kind,
                                                     const DesktopSurroundings& surroundings) {
  const DesktopPlaces places = desktop_places(surroundings);
  const DesktopEntry* entry = find_kind(places, kind);
  if (entry == nullptr) return std::nullopt;
  return from_entry(*entry, places.path);
}

}  // namespace orvane
