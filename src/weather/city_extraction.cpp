// City extraction: one word for forecasts, the remains of the line for the current weather.
#include "weather/city_extraction.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "base/ascii.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// Compared with normalised words, hence lower case without accents.
constexpr std::array<std::string_view, 41> STOP_WORDS{
    "meteo",  "prevision", "previsions", "temps",  "weather",   "sur",       "pour",   "de",     "a",
    "au",     "aux",       "du",         "des",    "la",        "le",        "les",    "dans",   "en",
    "d",      "l",         "moi",        "donne",  "dis",       "quelle",    "quel",   "quelles", "quels",
    "detail", "detaille",  "detaillee",  "heure",  "heures",    "toutes",    "complet", "complete", "jour",
    "jours",  "3",         "5",          "7",      "10",
};

constexpr std::string_view EDGE_PUNCTUATION = ",.;:?!";

// Deleted in this order, so a long phrase goes before the shorter ones it contains.
constexpr std::array<std::string_view, 17> REMOVAL_PHRASES{
    "quelle est la météo de ", "dis moi la météo de ", "quelle est la météo à ", "donne la météo de ",
    "donne moi la météo de ",  "quelle météo à ",      "météo de ",              "météo à ",
    "météo sur ",              "météo ",               "prévisions météo ",      "prévision météo ",
    "prévisions ",             "prévision ",           "à moyen terme",          "pour les prochains jours",
    "dans les prochains jours",
};

constexpr int LONGEST_DAY_PHRASE = 10;

bool is_filler(std::string_view normalized) {
  return normalized.empty() || is_ascii_number(normalized) ||
         std::find(STOP_WORDS.begin(), STOP_WORDS.end(), normalized) != STOP_WORDS.end();
}

std::string strip_edge_punctuation(std::string_view word) {
  const std::size_t first = word.find_first_not_of(EDGE_PUNCTUATION);
  if (first == std::string_view::npos) return {};
  const std::size_t last = word.find_last_not_of(EDGE_PUNCTUATION);
  return std::string(word.substr(first, last - first + 1));
}

}  // namespace

std::string extract_forecast_city(std::string_view line) {
  const std::vector<std::string> words = split_white_space(line);
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (is_filler(normalize_text(*word))) continue;
    return strip_edge_punctuation(*word);
  }
  return {};
}

std::string extract_current_weather_city(std::string_view line) {
  std::string text = to_lower(line);
  for (int days = 1; days <= LONGEST_DAY_PHRASE; ++days) {
    text = replace_all(text, fmt::format("sur {} jours", days), "");
    text = replace_all(text, fmt::format("pour {} jours", days), "");
  }
  for (const std::string_view phrase : REMOVAL_PHRASES) text = replace_all(text, phrase, "");
  return trim_white_space(text);
}

}  // namespace orvane
