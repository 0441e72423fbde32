// Running the assistant as a user would: the parts every system shares.
#include "support/run_program.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "support/temp_dir.hpp"

namespace orvane::testing {
namespace {

// Every setting that names a server the program may reach.
constexpr std::array<std::string_view, 4> SERVER_KEYS{"serveur_meteo", "serveur_open_meteo", "serveur_geocodage",
                                                    "serveur_mise_a_jour"};

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether one of the lines sets `key` (keys are read without case).
bool names(std::string_view lines, std::string_view key) {
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = trimmed(line.substr(0, equals));
    if (std::equal(name.begin(), name.end(), key.begin(), key.end(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return true;
  }
  return false;
}

}  // namespace

ProgramRun run_orvane(const ProgramSetup& setup) { return run_program({ORVANE_BINARY}, setup); }

std::string with_loopback_servers(std::string_view lines) {
  std::string config(lines);
  for (const std::string_view key : SERVER_KEYS) {
    if (names(lines, key)) continue;
    if (!config.empty() && !config.ends_with('\n')) config += '\n';
    config += std::string(key) + " = " + std::string(NOWHERE) + "\n";
  }
  return config;
}

std::string quiet_config(std::string_view extra_lines) {
  return with_loopback_servers(
      "afficher_le_logo = non\n"
      "afficher_simulation_chargement = non\n"
      "nom_de_l_assistant = Vedidi\n"
      "votre_nom = Marie\n"
      "apikey = 0123456789abcdef0123456789abcdef\n" +
      std::string(extra_lines));
}

std::string write_config(const std::filesystem::path& home, std::string_view lines) {
  std::string config = with_loopback_servers(lines);
  write_file(home / "assistantorvaneconf.tkt", config);
  return config;
}

}  // namespace orvane::testing
