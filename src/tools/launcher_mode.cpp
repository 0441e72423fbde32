// Launcher mode: the menu, the answer and the page.
#include "tools/launcher_mode.hpp"

#include <fmt/format.h>

#include <charconv>
#include <ostream>

#include "base/ascii.hpp"
#include "build_settings.hpp"
#include "session/palette.hpp"
#include "tools/web_search.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {


enum class Host { project_site, store };

struct ProjectEntry {
  std::string_view name;
  std::string_view description;
  Host host;
  std::string_view path;
};

constexpr std::array<ProjectEntry, 4> PROJECTS{{
    {"Clefora", "Un gestionnaire de mot de passe", Host::project_site, "/site/clefora/"},
    {"Gardivo", "Un VPN respectueux de la vie privé", Host::project_site, "/site/gardivo/"},
    {"Errancia", "Un serveur Minecraft aventure", Host::project_site, "/site/errancia/"},
    {"Mijotine", "Une APP android pour cuisiner", Host::store, "/site/mijotine/"},
}};

std::string host_address(Host host) {
  std::string_view address = host == Host::store ? ORVANE_STORE_SITE : ORVANE_PROJECT_SITE;
  // A host configured with a final slash would otherwise give "//site/...".
  while (address.ends_with('/')) address.remove_suffix(1);
  return std::string(address);
}

void print_menu(Services& services, const std::array<Project, 4>& projects) {
  std::ostream& out = services.out;
  out << '\n' << paint(services.colour, Style{.rgb = palette::UNDER_WAY, .bold = true}, "=== Mode Launcher Orvane ===") << '\n';
  for (std::size_t i = 0; i < projects.size(); ++i) {
    const Project& project = projects[i];
    out << paint(services.colour, palette::QUIET_TEXT, fmt::format("{:>2}.", i + 1)) << ' '
        << paint(services.colour, Style{.bold = true}, project.name) << "  "
        << paint(services.colour, palette::DESCRIPTION, project.description) << '\n'
        << "    " << paint(services.colour, palette::FINE_PRINT, project.url) << '\n';
  }
  out << paint(services.colour, palette::ANSWER, "\nChoisis un numéro (ou 'q' pour quitter) :") << '\n';
}

void say(Services& services, Rgb colour, std::string_view text) {
  services.out << paint(services.colour, colour, text) << '\n';
}

}  // namespace

std::array<Project, 4> project_table() {
  std::array<Project, 4> projects;
  for (std::size_t i = 0; i < PROJECTS.size(); ++i) {
    const ProjectEntry& entry = PROJECTS[i];
    projects[i] = Project{std::string(entry.name), std::string(entry.description),
                          host_address(entry.host) + std::string(entry.path)};
  }
  return projects;
}

std::optional<std::uint64_t> parse_menu_choice(std::string_view answer) {
  if (answer.starts_with('+')) answer.remove_prefix(1);
  if (answer.empty()) return std::nullopt;
  for (const char c : answer)
    if (!is_ascii_digit(c)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), value);
  if (error != std::errc() || end != answer.data() + answer.size()) return std::nullopt;
  return value;
}

bool launcher_mode(Services& services) {
  const std::array<Project, 4> projects = project_table();
  print_menu(services, projects);

  const ReadLineResult read = services.read_line("> ");
  // The end of input is a read that brought nothing: the mode ends the same way, and the
  // command loop, reading next, meets the end of input itself.
  if (!read || !read->has_value()) {
    say(services, palette::TROUBLE, "Lecture impossible.");
    return true;
  }
  const std::string answer = to_lower(trim_white_space(**read));
  if (answer == "q" || answer == "quit" || answer == "quitter") return true;

  const auto choice = parse_menu_choice(answer);
  if (!choice || *choice < 1 || *choice > projects.size()) {
    say(services, palette::TROUBLE, "\nChoix invalide.");
    return false;
  }
  const Project& project = projects[*choice - 1];
  say(services, palette::UNDER_WAY, "\nOuverture de: " + project.name + " (" + project.url + ")");
  if (open_in_browser(services, project.url)) return true;
  say(services, palette::TROUBLE, "\nImpossible d’ouvrir le navigateur.");
  return false;
}

bool is_launcher_mode_request(const Session& session) {
  return session.lowered_line == "launcher" || session.lowered_line == "mode l";
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_launcher_mode(Session& session) {
  if (!launcher_mode(session.services)) session.line_failed = true;
  co_return Turn::next;
}

bool holds_forgiving_launcher_mode(const Session& session) {
  if (is_launcher_mode_request(session)) return true;
  const std::string normalized = normalize_text(session.lowered_line);
  return normalized == "launcher" || normalized == "mode l";
}

}  // namespace orvane
