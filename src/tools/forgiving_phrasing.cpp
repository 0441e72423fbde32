// Loose readings of the tools' lines, compared word by word without accents.
#include "tools/forgiving_phrasing.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii.hpp"
#include "session/forgiving_words.hpp"

namespace orvane {
namespace {

constexpr std::array<std::string_view, 8> LAUNCH_VERBS{"lance", "lancer", "ouvre",   "ouvrir",
                                                       "demarre", "demarrer", "execute", "executer"};
constexpr std::array<std::string_view, 6> ARTICLES{"le", "la", "les", "l'", "un", "une"};
constexpr std::array<std::string_view, 8> APPLICATION_WORDS{
    "application", "l'application", "appli", "l'appli", "app", "programme", "logiciel", "jeu"};

constexpr std::array<std::string_view, 12> HELP_LINES{
    "aide",  "aide moi", "aide-moi",          "aidez-moi",      "aidez moi",         "help",
    "a l'aide", "de l'aide", "besoin d'aide", "j'ai besoin d'aide", "tu peux m'aider", "peux-tu m'aider",
};

constexpr std::array<std::string_view, 14> SELF_QUESTIONS{
    "qui es-tu",      "qui es tu",         "tu es qui",          "qui etes-vous",   "qui etes vous",
    "presente-toi",   "presente toi",      "presentez-vous",     "comment tu t'appelles",
    "comment t'appelles-tu", "quel est ton nom", "c'est quoi ton nom", "t'es qui", "qui es-tu donc",
};

template <std::size_t N>
bool is_one_of(std::string_view key, const std::array<std::string_view, N>& table) {
  return std::find(table.begin(), table.end(), key) != table.end();
}

// "lance", or "lance-moi" and the like.
bool is_launch_verb(std::string_view key) {
  if (is_one_of(key, LAUNCH_VERBS)) return true;
  const std::size_t hyphen = key.find('-');
  return hyphen != std::string_view::npos && key.substr(hyphen) == "-moi" && is_one_of(key.substr(0, hyphen), LAUNCH_VERBS);
}

}  // namespace

bool looks_like_arithmetic(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != '+' && line[at] != '-' && line[at] != '*' && line[at] != '/') continue;
    std::size_t before = at;
    while (before > 0 && line[before - 1] == ' ') --before;
    std::size_t after = at + 1;
    while (after < line.size() && line[after] == ' ') ++after;
    if (before > 0 && is_ascii_digit(line[before - 1]) && after < line.size() && is_ascii_digit(line[after])) return true;
  }
  return false;
}

std::optional<std::string> forgiving_application_name(std::string_view lowered) {
  const std::vector<ForgivingWord> words = forgiving_words(lowered);
  const auto verb = std::find_if(words.begin(), words.end(),
                                 [](const ForgivingWord& word) { return is_launch_verb(word.key); });
  if (verb == words.end()) return std::nullopt;
  std::size_t start = static_cast<std::size_t>(verb - words.begin()) + 1;
  if (start < words.size() && words[start].key == "moi") ++start;
  // The name itself may be "le", as long as it comes last.
  if (start + 1 < words.size() && is_one_of(words[start].key, ARTICLES)) ++start;
  if (start + 1 < words.size() && is_one_of(words[start].key, APPLICATION_WORDS)) ++start;
  std::string name = join_texts(words, start, words.size());
  if (name.empty()) return std::nullopt;
  return name;
}

bool is_forgiving_help_request(std::string_view lowered) {
  return is_one_of(forgiving_key_line(forgiving_words(lowered)), HELP_LINES);
}

bool is_forgiving_about_request(std::string_view lowered) {
  return is_one_of(forgiving_key_line(forgiving_words(lowered)), SELF_QUESTIONS);
}

}  // namespace orvane
