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
constexpr std::array<std::string_view, 8> ARTICLES{"le", "la", "les", "l'", "un", "une", "des", "du"};
constexpr std::array<std::string_view, 8> APPLICATION_WORDS{
    "application", "l'application", "appli", "l'appli", "app", "programme", "logiciel", "jeu"};

// What may follow an article and still name a program to start: "ouvre le navigateur".
constexpr std::array<std::string_view, 11> PROGRAM_KINDS{"navigateur", "terminal", "calculatrice", "horloge",
                                                         "musique",    "photos",   "cartes",       "store",
                                                         "explorateur", "editeur", "console"};

// Operators said in words, as keys.
struct SpokenOperator {
  std::string_view word;
  std::string_view symbol;
};
constexpr std::array<SpokenOperator, 7> SPOKEN_OPERATORS{{
    {"plus", "+"}, {"moins", "-"}, {"fois", "*"}, {"x", "*"}, {"multiplie", "*"}, {"divise", "/"}, {"sur", "/"},
}};

// What comes around the arithmetic in a sentence: "calcule", "combien font", "ça fait combien".
constexpr std::array<std::string_view, 19> CALCULATION_OPENINGS{
    "calcule", "calculer", "calcul", "calcule-moi", "combien", "font", "fait", "ca", "donne", "donne-moi",
    "moi",     "dis",      "dis-moi", "le",         "resultat", "de",  "peux-tu", "me",  "fais"};
constexpr std::array<std::string_view, 7> CALCULATION_TAILS{"=", "egal", "egale", "combien", "ca", "fait", "font"};

// "lance pas firefox": the spoken negation without "ne".
constexpr std::array<std::string_view, 4> NEGATIONS_AFTER_VERB{"pas", "jamais", "rien", "plus"};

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

// "m'ouvrir firefox": the verb after an elided "me".
std::string_view without_elided_me(std::string_view key) { return key.starts_with("m'") ? key.substr(2) : key; }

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
  // A launch is asked for by a line that starts with its verb, perhaps after a polite opening:
  // "qui a lancé htop", "comment lancer htop" and "ne lance pas htop" ask for nothing.
  std::size_t verb = polite_opening_length(words);
  if (verb < words.size() && (words[verb].key == "me" || words[verb].key == "moi")) ++verb;
  if (verb >= words.size() || !is_launch_verb(without_elided_me(words[verb].key))) return std::nullopt;
  std::size_t start = verb + 1;
  if (start < words.size() && words[start].key == "moi") ++start;
  if (start < words.size() && is_one_of(words[start].key, NEGATIONS_AFTER_VERB)) return std::nullopt;
  // The name itself may be "le", as long as it comes last.
  if (start + 1 < words.size() && is_one_of(words[start].key, ARTICLES)) {
    // After an article comes a kind of program, never any thing: "démarre la voiture" and
    // "lance une recherche sur les chats" are no launch requests.
    const std::string_view kind = words[start + 1].key;
    if (is_one_of(kind, APPLICATION_WORDS)) {
      start += 2;
    } else if (is_one_of(kind, PROGRAM_KINDS)) {
      start += 1;
    } else {
      return std::nullopt;
    }
  } else if (start + 1 < words.size() && is_one_of(words[start].key, APPLICATION_WORDS)) {
    ++start;
  }
  std::string name = join_texts(words, start, words.size());
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<std::string> forgiving_expression(std::string_view lowered) {
  const std::vector<ForgivingWord> words = forgiving_words(lowered);
  // Operator words become their symbols, as words of their own.
  std::vector<ForgivingWord> tokens;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string_view key = words[at].key;
    const auto spoken = std::find_if(SPOKEN_OPERATORS.begin(), SPOKEN_OPERATORS.end(),
                                     [key](const SpokenOperator& op) { return op.word == key; });
    if (spoken == SPOKEN_OPERATORS.end()) {
      tokens.push_back(words[at]);
      continue;
    }
    tokens.push_back(ForgivingWord{.text = std::string(spoken->symbol), .key = std::string(spoken->symbol)});
    // "multiplié par", "divisé par".
    if (at + 1 < words.size() && words[at + 1].key == "par") ++at;
  }
  std::size_t first = 0;
  while (first < tokens.size() && is_one_of(tokens[first].key, CALCULATION_OPENINGS)) ++first;
  std::size_t last = tokens.size();
  while (last > first && is_one_of(tokens[last - 1].key, CALCULATION_TAILS)) --last;
  const std::string expression = join_texts(tokens, first, last);
  // Whatever words are left belong to some other request.
  const bool only_arithmetic = std::all_of(expression.begin(), expression.end(), [](char c) {
    return is_ascii_digit(c) || c == ' ' || c == '.' || c == '+' || c == '-' || c == '*' || c == '/';
  });
  if (!only_arithmetic || !looks_like_arithmetic(expression)) return std::nullopt;
  return expression;
}

bool is_forgiving_help_request(std::string_view lowered) {
  return is_one_of(forgiving_key_line(forgiving_words(lowered)), HELP_LINES);
}

bool is_forgiving_about_request(std::string_view lowered) {
  return is_one_of(forgiving_key_line(forgiving_words(lowered)), SELF_QUESTIONS);
}

}  // namespace orvane
