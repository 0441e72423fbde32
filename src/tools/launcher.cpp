// Starting a program the user names, in one of three ways, with a plain line for each outcome.
#include "tools/launcher.hpp"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <ostream>

#include "platform/browser.hpp"
#include "platform/desktop_entries.hpp"
#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "tools/forgiving_phrasing.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

struct SpecialApp {
  std::string_view name{};
  std::string_view uri{};
};

// Built-in applications that have no executable of their own to find: they open by URI.
constexpr std::array SPECIAL_APPS{
    SpecialApp{"netflix", "ms-windows-store://pdp/?ProductId=9nblggh3z1qf"},
    SpecialApp{"horloge", "ms-clock://"},
    SpecialApp{"calculatrice", "calc://"},
    SpecialApp{"météo", "ms-weather://"},
    SpecialApp{"musique", "ms-music://"},
    SpecialApp{"photos", "ms-photos://"},
    SpecialApp{"film", "ms-film://"},
    SpecialApp{"cartes", "ms-maps://"},
    SpecialApp{"store", "ms-windows-store://"},
};

// What the nine special names open on a desktop: the first application of their kind, by
// categories (all of one group, groups tried in order) or by the desktop's usual file ids, or
// a web address in the browser.
struct DesktopKind {
  std::string_view name{};
  std::array<std::array<std::string_view, 2>, 2> categories{};  // empty texts: unused
  std::array<std::string_view, 2> file_ids{};
  std::string_view address{};
};

constexpr std::array DESKTOP_KINDS{
    DesktopKind{.name = "netflix", .address = "https://www.netflix.com"},
    DesktopKind{.name = "horloge", .categories = {{{"Clock"}}}},
    DesktopKind{.name = "calculatrice", .categories = {{{"Calculator"}}}},
    DesktopKind{.name = "météo",
                .categories = {{{"Weather"}}},
                .file_ids = {"org.gnome.Weather.desktop", "org.kde.kweather.desktop"}},
    DesktopKind{.name = "musique", .categories = {{{"Audio", "Player"}}}},
    DesktopKind{.name = "photos", .categories = {{{"Photography"}, {"Graphics", "Viewer"}}}},
    DesktopKind{.name = "film", .categories = {{{"Video", "Player"}}}},
    DesktopKind{.name = "cartes", .categories = {{{"Maps"}}}},
    DesktopKind{.name = "store", .categories = {{{"PackageManager"}}}},
};

// Anything the started program writes would otherwise come out before our own lines.
std::expected<StartedProcess, std::string> start_after_flush(Services& services, const std::string& program,
                                                             const std::vector<std::string>& arguments,
                                                             ProcessOptions options = {}) {
  services.out.flush();
  return services.start_process(program, arguments, options);
}

bool start_discord(Services& services) {
  std::ostream& out = services.out;
  // A first, silent start whose outcome does not matter, then the one that is reported.
  if (const auto quiet = start_after_flush(services, services.discord_path, {},
                                           ProcessOptions{.discard_output = true, .no_window = true}))
    services.release_process(*quiet);

  const auto started = start_after_flush(services, services.discord_path, {});
  if (!started) {
    out << "Erreur lors du lancement de Discord: " << started.error() << '\n';
    return false;
  }
  out << "L'application Discord a été lancée avec succès.\n";
  const auto status = services.poll_process(*started);
  if (!status) {
    out << "Erreur lors du suivi du processus Discord: " << status.error() << '\n';
  } else if (!status->has_value()) {
    out << "Discord est en cours d'exécution.\n";
    services.release_process(*started);
  } else if (**status == 0) {
    out << "Discord a démarré correctement.\n";
  } else {
    out << "Discord a rencontré un problème au démarrage.\n";
    return false;
  }
  return true;
}

bool open_by_uri(Services& services, std::string_view name, std::string_view uri) {
  const auto started = start_after_flush(services, std::string(launcher_uri_opener()), {std::string(uri)});
  if (!started) {
    services.out << "Erreur lors du lancement de l'application '" << name << "': " << started.error() << '\n';
    return false;
  }
  services.out << "L'application '" << name << "' a été lancée avec succès.\n";
  services.release_process(*started);
  return true;
}

// A program found the desktop's way: what the messages show, and how it starts.
struct FoundProgram {
  std::string shown{};  // the desktop entry's file or the executable's path
  std::expected<std::vector<std::string>, std::string> command{};
  bool window = false;  // a desktop application, which never needs the terminal
  std::string working_folder{};
};

// The entry's program is looked up in the same PATH as the rest of the search.
FoundProgram from_entry(const DesktopEntry& entry, std::span<const std::filesystem::path> path) {
  auto command = entry_command(entry);
  if (command)
    if (const auto program = find_program(command->front(), path)) command->front() = program->string();
  return FoundProgram{.shown = entry.file.string(),
                      .command = std::move(command),
                      .window = !entry.terminal,
                      .working_folder = entry.working_folder};
}

FoundProgram from_executable(const std::string& path) {
  return FoundProgram{.shown = path, .command = std::vector<std::string>{path}};
}

// Watches a program started away from the terminal for the grace period: one that fails at
// once did not start. Checked often, so that a quick end costs no more than it must.
std::expected<void, std::string> watch_start(Services& services, const StartedProcess& started,
                                             std::string_view program) {
  constexpr std::chrono::milliseconds step{20};
  for (auto waited = std::chrono::milliseconds::zero(); waited < START_GRACE_PERIOD; waited += step) {
    const auto status = services.poll_process(started);
    if (!status) break;
    if (status->has_value()) {
      if (**status == 0) return {};
      return std::unexpected(early_failure_text(std::filesystem::path(program).filename().string(), **status));
    }
    try {
      services.sleep(step);
    } catch (...) {
      services.release_process(started);
      throw;
    }
  }
  services.release_process(started);
  return {};
}

// Starts the program: in the foreground when it needs the terminal and the terminal can be lent
// (the process is returned, to be handed the terminal once the success line is out), otherwise
// on its own, a desktop application with nothing of our console.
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
  if (foreground) return std::optional<StartedProcess>{*started};
  if (auto watched = watch_start(services, *started, command.front()); !watched)
    return std::unexpected(watched.error());
  return std::optional<StartedProcess>{};
}

// The success line is out: the program gets the terminal until it ends.
void hand_over(Services& services, const std::optional<StartedProcess>& foreground) {
  services.out.flush();
  if (foreground) (void)services.run_in_foreground(*foreground);
}

struct DesktopPlaces {
  std::vector<std::filesystem::path> path{};
  std::vector<DesktopEntry> entries{};
};

DesktopPlaces desktop_places(Services& services) {
  DesktopPlaces places;
  places.path = path_folders(services.environment("PATH").value_or(""));
  const auto folders = application_folders(services.environment("XDG_DATA_HOME"),
                                           services.environment("XDG_DATA_DIRS"), services.home_folder());
  places.entries = read_desktop_entries(folders);
  return places;
}

const DesktopEntry* find_kind(const DesktopPlaces& places, const DesktopKind& kind) {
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

// A special name on a desktop: the application of its kind, or its web page.
bool open_desktop_kind(Services& services, std::string_view name, const DesktopKind& kind) {
  std::ostream& out = services.out;
  const auto fail = [&](std::string_view error) {
    out << "Erreur lors du lancement de l'application '" << name << "': " << error << '\n';
    return false;
  };
  if (!kind.address.empty()) {
    services.out.flush();
    if (const auto opened = services.open_url(std::string(kind.address)); !opened) return fail(opened.error());
    out << "L'application '" << name << "' a été lancée avec succès.\n";
    return true;
  }
  const DesktopPlaces places = desktop_places(services);
  const DesktopEntry* entry = find_kind(places, kind);
  if (entry == nullptr) return fail("aucune application de ce type n'est installée");
  const auto started = start_found(services, from_entry(*entry, places.path));
  if (!started) return fail(started.error());
  out << "L'application '" << name << "' a été lancée avec succès.\n";
  hand_over(services, *started);
  return true;
}

// Desktop entries, then the programs on PATH, then the search roots; the first found is started,
// and a failed start ends the search as in the fixed places' way.
bool desktop_search_and_start(Services& services, std::string_view name) {
  std::ostream& out = services.out;
  const DesktopPlaces places = desktop_places(services);
  std::optional<FoundProgram> found;
  if (const DesktopEntry* entry = find_entry_by_name(places.entries, name, places.path)) found = from_entry(*entry, places.path);
  for (std::size_t i = 0; !found && i < places.path.size(); ++i)
    if (const auto path = find_executable(places.path[i], name, executable_extension(), 0)) found = from_executable(*path);
  if (!found) {
    for (const auto& root : services.launcher_search_roots()) {
      const auto path = find_executable(root, name, executable_extension());
      // A walk cut short by Ctrl+C found nothing, which must not be reported as a miss.
      stop_if_interrupted();
      if (path) {
        found = from_executable(*path);
        break;
      }
    }
  }
  if (!found) {
    out << "Aucune application trouvée pour '" << name << "'\n";
    return false;
  }
  out << "Tentative de lancement de l'application à : " << quoted_path_form(found->shown) << '\n';
  const auto started = start_found(services, *found);
  if (!started) {
    out << "Erreur lors du lancement de l'application '" << plain_path_form(found->shown) << "': " << started.error()
        << '\n';
    out << "Aucune application trouvée pour '" << name << "'\n";
    return false;
  }
  out << "L'application '" << plain_path_form(found->shown) << "' a été lancée avec succès.\n";
  hand_over(services, *started);
  return true;
}

bool search_and_start(Services& services, std::string_view name) {
  std::ostream& out = services.out;
  bool launched = false;
  for (const auto& root : services.launcher_search_roots()) {
    const auto found = find_executable(root, name, executable_extension());
    // A walk cut short by Ctrl+C found nothing, which must not be reported as a miss.
    stop_if_interrupted();
    if (!found) continue;
    out << "Tentative de lancement de l'application à : " << quoted_path_form(*found) << '\n';
    const auto started = start_after_flush(services, *found, {});
    if (started) {
      out << "L'application '" << plain_path_form(*found) << "' a été lancée avec succès.\n";
      services.release_process(*started);
      launched = true;
    } else {
      out << "Erreur lors du lancement de l'application '" << plain_path_form(*found) << "': " << started.error()
          << '\n';
    }
    break;
  }
  if (!launched) out << "Aucune application trouvée pour '" << name << "'\n";
  return launched;
}

}  // namespace

std::string extract_application_name(std::string_view line) {
  return trim_white_space(replace_all(replace_all(line, "lance moi ", ""), "lance ", ""));
}

LaunchChoice choose_launch_way(std::string_view name) {
  const std::string lowered = to_lower(name);
  if (lowered == "discord") return LaunchChoice{.way = LaunchWay::discord};
  for (const SpecialApp& app : SPECIAL_APPS)
    if (lowered == app.name) return LaunchChoice{.way = LaunchWay::uri, .uri = app.uri};
  return LaunchChoice{.way = LaunchWay::search};
}

std::string quoted_path_form(std::string_view path) { return printable_text(path, PrintableForm::quoted); }

std::string plain_path_form(std::string_view path) { return printable_text(path, PrintableForm::plain); }

bool launch_application(Services& services, std::string_view line) {
  return launch_named_application(services, extract_application_name(line));
}

bool launch_named_application(Services& services, std::string_view name) {
  const LaunchChoice choice = choose_launch_way(name);
  const bool desktop = services.launcher_style == LauncherStyle::desktop;
  bool launched = false;
  switch (choice.way) {
    case LaunchWay::discord: launched = start_discord(services); break;
    case LaunchWay::uri:
      if (desktop) {
        const std::string lowered = to_lower(name);
        for (const DesktopKind& kind : DESKTOP_KINDS)
          if (kind.name == lowered) launched = open_desktop_kind(services, name, kind);
      } else {
        launched = open_by_uri(services, name, choice.uri);
      }
      break;
    case LaunchWay::search:
      launched = desktop ? desktop_search_and_start(services, name) : search_and_start(services, name);
      break;
  }
  services.out.flush();
  return launched;
}

bool is_launch_request(const Session& session) {
  return contains(session.lowered_line, "lance ") || contains(session.lowered_line, "lance moi ");
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> launch_then_pause(Session& session) {
  if (!launch_application(session.services, session.lowered_line)) session.line_failed = true;
  session.services.sleep(std::chrono::seconds(2));
  co_return Turn::next;
}

bool holds_forgiving_launch(const Session& session) {
  return is_launch_request(session) || forgiving_application_name(session.lowered_line).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_launch(Session& session) {
  // "relance steam" has no launch verb of its own: it keeps the fixed reading.
  const auto name = forgiving_application_name(session.lowered_line);
  const bool launched = name ? launch_named_application(session.services, *name)
                             : launch_application(session.services, session.lowered_line);
  if (!launched) session.line_failed = true;
  session.services.sleep(std::chrono::seconds(2));
  co_return Turn::next;
}

}  // namespace orvane
