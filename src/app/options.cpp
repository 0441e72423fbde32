// The command line, read against one table of options.
#include "app/options.hpp"

#include <array>
#include <optional>

#include "build_settings.hpp"
#include "unicode/printable_text.hpp"

namespace orvane {
namespace {

enum class OptionKind { help, version, command };

struct OptionRule {
  std::string_view short_name;
  std::array<std::string_view, 3> long_names;  // an empty name is no name
  OptionKind kind;
  bool takes_value;
};

constexpr std::array OPTIONS{
    // "/?" is how Windows users ask a program for help.
    OptionRule{"-h", {"--aide", "--help", "/?"}, OptionKind::help, false},
    OptionRule{"-V", {"--version", "", ""}, OptionKind::version, false},
    OptionRule{"-c", {"--commande", "", ""}, OptionKind::command, true},
};

// The option an argument names, and the value glued to it ("-cLIGNE", "--commande=LIGNE").
struct Match {
  const OptionRule* rule = nullptr;
  std::string_view name{};  // as typed, without the glued value
  std::optional<std::string_view> glued_value{};
};

std::optional<Match> find_option(std::string_view argument) {
  for (const OptionRule& rule : OPTIONS) {
    if (argument == rule.short_name) return Match{&rule, rule.short_name, std::nullopt};
    if (rule.takes_value && argument.starts_with(rule.short_name))
      return Match{&rule, rule.short_name, argument.substr(rule.short_name.size())};
    for (const std::string_view name : rule.long_names) {
      if (name.empty()) continue;
      if (argument == name) return Match{&rule, name, std::nullopt};
      if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=')
        return Match{&rule, name, argument.substr(name.size() + 1)};
    }
  }
  return std::nullopt;
}

// What the user typed goes back to the terminal it came from: never as sequences it would obey.
std::string quoted(std::string_view text) { return "« " + printable_text(text) + " »"; }

}  // namespace

std::expected<Options, OptionError> parse_options(std::span<const std::string_view> arguments) {
  bool help = false;
  bool version = false;
  Options options;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || !(argument.starts_with('-') || argument == "/?") || argument == "-")
      return std::unexpected(OptionError{"orvane : argument inattendu " + quoted(argument) +
                                         " (une demande se donne avec -c, entre guillemets)"});
    const auto match = find_option(argument);
    if (!match) return std::unexpected(OptionError{"orvane : option inconnue " + quoted(argument)});
    const OptionRule& rule = *match->rule;
    if (!rule.takes_value && match->glued_value)
      return std::unexpected(OptionError{"orvane : l’option " + quoted(match->name) + " ne prend pas de valeur"});
    std::string_view value;
    if (rule.takes_value) {
      if (match->glued_value) {
        value = *match->glued_value;
      } else if (i + 1 < arguments.size()) {
        // The next argument is the value whatever it looks like: "-c -5+3" computes.
        value = arguments[++i];
      } else {
        return std::unexpected(OptionError{"orvane : l’option " + quoted(argument) + " attend une ligne"});
      }
    }
    switch (rule.kind) {
      case OptionKind::help: help = true; break;
      case OptionKind::version: version = true; break;
      case OptionKind::command: options.lines.emplace_back(value); break;
    }
  }
  if (help) options.mode = RunMode::help;
  else if (version) options.mode = RunMode::version;
  else if (!options.lines.empty()) options.mode = RunMode::one_shot;
  return options;
}

std::string usage_text(std::string_view config_path, std::optional<std::string_view> history_path) {
  std::string text =
      "Utilisation : orvane [OPTION]...\n"
      "Assistant en console qui répond en français : météo et prévisions, heure, calculs,\n"
      "lancement d’applications, recherche sur Internet. Sans option, il ouvre une session\n"
      "où l’on tape une demande par ligne ; « quitter » la termine.\n"
      "\n"
      "Options :\n"
      "  -c, --commande LIGNE  traite LIGNE comme une demande tapée, puis s’arrête, sans\n"
      "                        logo ni accueil ; répétable, les lignes sont traitées dans l’ordre\n"
      "  -h, --aide, --help, /?\n"
      "                        affiche cette aide et s’arrête\n"
      "  -V, --version         affiche la version et s’arrête\n"
      "  --                    termine les options\n"
      "\n"
      "Statut de sortie : 0 quand tout a réussi, 1 quand une demande a échoué,\n"
      "2 quand la ligne de commande est incorrecte.\n"
      "\n"
      "Configuration : ";
  text += config_path;
  text +=
      "\n";
  if (history_path) {
    text += "Historique : ";
    text += *history_path;
    text += " (garder_l_historique = non pour ne rien garder)\n";
  } else {
    text += "Historique : celui de la console (flèche haut, F7), le temps de la session\n";
  }
  text += "Météo sans clé : service_meteo = open-meteo dans le fichier de configuration\n";
  text += history_path ? "Manuel : man orvane\n" : "Manuel : LISEZMOI.txt, à côté du programme\n";
  return text;
}

std::string version_text() { return "orvane " ORVANE_VERSION "\n"; }

}  // namespace orvane
