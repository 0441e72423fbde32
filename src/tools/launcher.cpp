// Starting a program the user names: the name heard, the way chosen (Discord, one of the special
// names, or a search), Discord's own start, and the command loop's row. How a special name opens
// and where a search looks follow the launcher style: launcher_fixed_places.cpp, launcher_desktop.cpp.
#include "tools/launcher.hpp"

#include <array>
#include <chrono>
#include <ostream>

#include "platform/launcher.hpp"
#include "tools/forgiving_phrasing.hpp"
#include "tools/launch_outcomes.hpp"
#include "tools/launcher_desktop.hpp"
#include "tools/launcher_fixed_places.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// The special names, built-in applications that have no executable of their own to find, and
// what each opens: with the fixed places an application URI; on a desktop a web page or the
// desktop's application of its kind.
struct SpecialApp {
  std::string_view name{};
  std::string_view uri{};
  DesktopOpening desktop{};
};

constexpr std::array SPECIAL_APPS{
    SpecialApp{"netflix", "ms-windows-store://pdp/?ProductId=9nblggh3z1qf", {.address = "https://www.netflix.com"}},
    SpecialApp{"horloge", "ms-clock://", {.kind = {.categories = {{{"Clock"}}}}}},
    SpecialApp{"calculatrice", "calc://", {.kind = {.categories = {{{"Calculator"}}}}}},
    SpecialApp{"météo", "ms-weather://",
               {.kind = {.file_ids = {"org.gnome.Weather.desktop", "org.kde.kweather.desktop"},
                         .categories = {{{"Weather"}}}}}},
    SpecialApp{"musique", "ms-music://", {.kind = {.categories = {{{"Audio", "Player"}}}}}},
    SpecialApp{"photos", "ms-photos://", {.kind = {.categories = {{{"Photography"}, {"Graphics", "Viewer"}}}}}},
    SpecialApp{"film", "ms-film://", {.kind = {.categories = {{{"Video", "Player"}}}}}},
    SpecialApp{"cartes", "ms-maps://", {.kind = {.categories = {{{"Maps"}}}}}},
    SpecialApp{"store", "ms-windows-store://", {.kind = {.categories = {{{"PackageManager"}}}}}},
};

const SpecialApp* find_special_app(std::string_view lowered_name) {
  for (const SpecialApp& app : SPECIAL_APPS)
    if (lowered_name == app.name) return &app;
  return nullptr;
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

}  // namespace

std::string extract_application_name(std::string_view line) {
  return trim_white_space(replace_all(replace_all(line, "lance moi ", ""), "lance ", ""));
}

LaunchChoice choose_launch_way(std::string_view name) {
  const std::string lowered = to_lower(name);
  if (lowered == "discord") return LaunchChoice{.way = LaunchWay::discord};
  if (const SpecialApp* app = find_special_app(lowered)) return LaunchChoice{.way = LaunchWay::uri, .uri = app->uri};
  return LaunchChoice{.way = LaunchWay::search};
}

std::string quoted_path_form(std::string_view path) { return printable_text(path, PrintableForm::quoted); }

std::string plain_path_form(std::string_view path) { return printable_text(path, PrintableForm::plain); }

bool launch_application(Services& services, std::string_view line) {
  return launch_named_application(services, extract_application_name(line));
}

bool launch_named_application(Services& services, std::string_view name) {
  const bool desktop = services.launcher_style == LauncherStyle::desktop;
  bool launched = false;
  switch (choose_launch_way(name).way) {
    case LaunchWay::discord: launched = start_discord(services); break;
    case LaunchWay::uri: {
      // The way was chosen from the table: the name is one of its rows.
      const SpecialApp& app = *find_special_app(to_lower(name));
      launched = desktop ? open_desktop_kind(services, name, app.desktop) : open_by_uri(services, name, app.uri);
      break;
    }
    case LaunchWay::search:
      launched = desktop ? desktop_search_and_start(services, name) : fixed_places_search_and_start(services, name);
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

// Only a line that opens with a launch verb: "lance " anywhere in a question or a refusal
// ("qui lance htop ?", "ne lance pas htop") starts nothing in this mode.
bool holds_forgiving_launch(const Session& session) {
  return forgiving_application_name(session.lowered_line).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_launch(Session& session) {
  const auto name = forgiving_application_name(session.lowered_line);
  if (!name || !launch_named_application(session.services, *name)) session.line_failed = true;
  session.services.sleep(std::chrono::seconds(2));
  co_return Turn::next;
}

}  // namespace orvane
