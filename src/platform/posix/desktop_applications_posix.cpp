// The desktop's applications on POSIX systems: the freedesktop.org desktop entries, then the
// programs on PATH.
#include "platform/desktop_applications.hpp"

#include <map>
#include <memory>
#include <system_error>

#include "platform/launcher.hpp"
#include "platform/posix/desktop_entries_posix.hpp"

namespace orvane {

namespace fs = std::filesystem;

struct DesktopRecords {
  std::vector<fs::path> folders{};  // where they were read from
  std::vector<FolderStamp> stamps{};
  fs::file_time_type read_at{};
  std::vector<DesktopEntry> entries{};
  // The real path of each program named in an entry, found in this PATH; filled as needed.
  std::vector<fs::path> programs_path{};
  std::map<std::string, std::optional<fs::path>, std::less<>> real_programs{};
};

std::shared_ptr<DesktopRecords> make_desktop_records() { return std::make_shared<DesktopRecords>(); }

namespace {

// Read once for a whole lookup.
struct DesktopPlaces {
  std::vector<fs::path> path{};
  std::vector<DesktopEntry> read_now{};  // when no records are kept
  DesktopRecords* records = nullptr;

  const std::vector<DesktopEntry>& entries() const { return records != nullptr ? records->entries : read_now; }
};

// Thousands of entries cost seconds to read: kept records are read again only when one of their
// folders changed, or when the environment names other folders.
DesktopPlaces desktop_places(const DesktopSurroundings& surroundings) {
  DesktopPlaces places;
  places.path = path_folders(surroundings.environment("PATH").value_or(""));
  auto folders = application_folders(surroundings.environment("XDG_DATA_HOME"),
                                     surroundings.environment("XDG_DATA_DIRS"), surroundings.home);
  DesktopRecords* records = surroundings.records;
  if (records == nullptr) {
    places.read_now = read_desktop_entries(folders);
    return places;
  }
  if (records->folders != folders || records->stamps.empty() || !folders_unchanged(records->stamps, records->read_at)) {
    records->stamps.clear();
    records->read_at = fs::file_time_type::clock::now();
    records->entries = read_desktop_entries(folders, &records->stamps);
    records->folders = std::move(folders);
    records->real_programs.clear();
  }
  if (records->programs_path != places.path) {
    records->programs_path = places.path;
    records->real_programs.clear();
  }
  places.records = records;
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
      if (const DesktopEntry* entry = find_entry_by_id(places.entries(), id, places.path)) return entry;
  for (const auto& group : kind.categories) {
    std::vector<std::string_view> categories;
    for (const std::string_view category : group)
      if (!category.empty()) categories.push_back(category);
    if (categories.empty()) continue;
    if (const DesktopEntry* entry = find_entry_by_categories(places.entries(), categories, places.path)) return entry;
  }
  return nullptr;
}

// The real path of a program an entry names, found in the search's PATH.
std::optional<fs::path> real_program(std::string_view program, DesktopPlaces& places) {
  if (program.empty()) return std::nullopt;
  if (places.records != nullptr) {
    if (const auto known = places.records->real_programs.find(program); known != places.records->real_programs.end())
      return known->second;
  }
  std::optional<fs::path> real;
  if (const auto found = find_program(program, places.path)) {
    std::error_code error;
    fs::path resolved = fs::canonical(*found, error);
    if (!error) real = std::move(resolved);
  }
  if (places.records != nullptr) places.records->real_programs.emplace(std::string(program), real);
  return real;
}

// A program found on PATH or in a search root starts as the one application whose own program
// it is: the browser's entry runs its program with the entry's arguments, away from the
// terminal, as a menu would start it. A program that several entries run (a shell, "env", a
// sandbox) is no single application's and starts as it is.
FoundProgram as_found(const std::string& program, DesktopPlaces& places) {
  std::error_code error;
  const fs::path real = fs::canonical(program, error);
  const DesktopEntry* owner = nullptr;
  if (!error) {
    for (const DesktopEntry& entry : places.entries()) {
      if (!is_launchable(entry, places.path)) continue;
      const auto command = split_exec_line(entry.exec, ExecFields{});
      const bool runs_it = (command && real_program(command->front(), places) == real) ||
                           real_program(entry.try_exec, places) == real;
      if (!runs_it) continue;
      if (owner != nullptr) return FoundProgram{.shown = program, .command = std::vector<std::string>{program}};
      owner = &entry;
    }
  }
  if (owner == nullptr) return FoundProgram{.shown = program, .command = std::vector<std::string>{program}};
  FoundProgram found = from_entry(*owner, places.path);
  found.shown = program;
  return found;
}

}  // namespace

std::optional<FoundProgram> find_desktop_program(std::string_view name, const DesktopSurroundings& surroundings) {
  DesktopPlaces places = desktop_places(surroundings);
  if (const DesktopEntry* entry = find_entry_by_name(places.entries(), name, places.path))
    return from_entry(*entry, places.path);
  for (const fs::path& folder : places.path)
    if (const auto path = find_executable(folder, name, executable_extension(), 0)) return as_found(*path, places);
  return std::nullopt;
}

FoundProgram program_as_found(const std::string& program, const DesktopSurroundings& surroundings) {
  DesktopPlaces places = desktop_places(surroundings);
  return as_found(program, places);
}

std::optional<FoundProgram> find_desktop_application(const ApplicationKind& kind,
                                                     const DesktopSurroundings& surroundings) {
  const DesktopPlaces places = desktop_places(surroundings);
  const DesktopEntry* entry = find_kind(places, kind);
  if (entry == nullptr) return std::nullopt;
  return from_entry(*entry, places.path);
}

}  // namespace orvane
