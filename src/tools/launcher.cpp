// Starting a program the user names, in one of three ways, with a plain line for each outcome.
#include "tools/launcher.hpp"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <ostream>

#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "unicode/code_points.hpp"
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

std::string quoted_path_form(std::string_view path) {
  std::string quoted = "\"";
  std::size_t pos = 0;
  while (pos < path.size()) {
    const char32_t c = next_code_point(path, pos);
    switch (c) {
      case U'\\': quoted += "\\\\"; break;
      case U'"': quoted += "\\\""; break;
      case U'\'': quoted += "\\'"; break;
      case U'\t': quoted += "\\t"; break;
      case U'\n': quoted += "\\n"; break;
      case U'\r': quoted += "\\r"; break;
      case U'\0': quoted += "\\0"; break;
      default:
        if (!is_printable(c) || is_combining_mark(c)) {
          quoted += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          append_utf8(quoted, c);
        }
    }
  }
  quoted += '"';
  return quoted;
}

std::string plain_path_form(std::string_view path) { return to_valid_utf8(path); }

bool launch_application(Services& services, std::string_view line) {
  return launch_named_application(services, extract_application_name(line));
}

bool launch_named_application(Services& services, std::string_view name) {
  const LaunchChoice choice = choose_launch_way(name);
  bool launched = false;
  switch (choice.way) {
    case LaunchWay::discord: launched = start_discord(services); break;
    case LaunchWay::uri: launched = open_by_uri(services, name, choice.uri); break;
    case LaunchWay::search: launched = search_and_start(services, name); break;
  }
  services.out.flush();
  return launched;
}

bool is_launch_request(const Session& session) {
  return contains(session.lowered_line, "lance ") || contains(session.lowered_line, "lance moi ");
}

asio::awaitable<std::expected<Turn, Failure>> launch_then_pause(Session& session) {
  if (!launch_application(session.services, session.lowered_line)) session.line_failed = true;
  session.services.sleep(std::chrono::seconds(2));
  co_return Turn::next;
}

}  // namespace orvane
