// The forgiving reading of weather requests: keywords compared without accents and whole words
// walked instead of fixed phrases deleted, so that everyday French phrasing finds its city.
#include "weather/forgiving_request.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "base/ascii.hpp"
#include "session/forgiving_words.hpp"
#include "weather/request_recognition.hpp"

namespace orvane {
namespace {

using Words = std::vector<ForgivingWord>;
using Keys = std::initializer_list<std::string_view>;

// Sought in the line without accents; each one makes the line a forecast request on its own.
constexpr std::array<std::string_view, 4> FORECAST_KEY_PHRASES{"prevision", "quel temps fera", "temps prevu",
                                                               "temps pour les prochains jours"};
constexpr std::array<std::string_view, 4> CURRENT_KEY_PHRASES{"meteo", "quel temps", "temps qu'il fait",
                                                              "temps fait-il"};

constexpr std::array<std::string_view, 3> WEATHER_WORDS{"temps", "prevision", "previsions"};
constexpr std::array<std::string_view, 11> PREPOSITIONS{"a", "de", "d'", "pour", "au", "aux", "du", "des", "sur", "dans", "en"};
// A verb right after the weather word that says how it is: "la météo est nulle".
constexpr std::array<std::string_view, 4> REMARK_VERBS{"est", "sera", "etait", "semble"};
// Verbs and pronouns between the weather word and the city when no preposition says where.
constexpr std::array<std::string_view, 16> FILLERS{"fait-il", "fait", "il", "fera-t-il", "fera", "t-il",
                                                   "qu'il",   "est",  "sera", "y",       "a-t-il", "prevu",
                                                   "prevue",  "prevus", "prevues", "donc"};
constexpr std::array<std::string_view, 14> TIME_WORDS{
    "demain", "aujourd'hui", "maintenant", "actuellement", "actuelle", "actuel", "apres-demain",
    // The parts of the day, as in "demain matin".
    "matin",  "midi",        "apres-midi", "aprem",        "soir",     "soiree", "nuit"};

constexpr std::array<std::string_view, 3> DETAIL_STEMS{"detail", "complet", "complete"};

template <std::size_t N>
bool is_one_of(std::string_view key, const std::array<std::string_view, N>& table) {
  return std::find(table.begin(), table.end(), key) != table.end();
}

bool is_weather_word(std::string_view key) { return key.starts_with("meteo") || is_one_of(key, WEATHER_WORDS); }

bool keys_at(const Words& words, std::size_t at, Keys keys) {
  if (at + keys.size() > words.size()) return false;
  return std::equal(keys.begin(), keys.end(), words.begin() + static_cast<std::ptrdiff_t>(at),
                    [](std::string_view key, const ForgivingWord& word) { return word.key == key; });
}

struct DaySpan {
  std::size_t length = 0;
  std::string_view count{};  // the number of days when one is written
};

// "sur 5 jours", "pour les 3 prochains jours", "plusieurs jours", "les prochains jours": an
// optional preposition and article, a count or "prochains", then "jours".
std::optional<DaySpan> day_span_at(const Words& words, std::size_t at) {
  std::size_t next = at;
  auto key = [&words, &next] { return next < words.size() ? std::string_view(words[next].key) : std::string_view{}; };
  if (key() == "sur" || key() == "pour" || key() == "dans" || key() == "pendant" || key() == "durant") ++next;
  if (key() == "les") ++next;
  DaySpan span;
  bool counted = false;
  if (is_ascii_number(key()) || key() == "plusieurs" || key() == "quelques") {
    span.count = key();
    counted = true;
    ++next;
  }
  if (key() == "prochains") {
    counted = true;
    ++next;
  }
  if (!counted || (key() != "jours" && key() != "jour")) return std::nullopt;
  span.length = next + 1 - at;
  return span;
}

// A span of time beyond the next days: the longest forecast is the nearest answer.
std::size_t week_phrase_length_at(const Words& words, std::size_t at) {
  for (const Keys phrase : {Keys{"semaine", "prochaine"}, Keys{"cette", "semaine"}, Keys{"ce", "week-end"},
                            Keys{"le", "week-end"}, Keys{"week-end"}})
    if (keys_at(words, at, phrase)) return phrase.size();
  return 0;
}

// How many words a detail or time phrase takes at this place, or 0.
std::size_t noise_length_at(const Words& words, std::size_t at) {
  const std::string_view key = words[at].key;
  for (const std::string_view stem : DETAIL_STEMS)
    if (key.starts_with(stem)) return 1;
  if (is_one_of(key, TIME_WORDS)) return 1;
  for (const Keys phrase : {Keys{"heure", "par", "heure"}, Keys{"toutes", "les", "heures"},
                            Keys{"toutes", "les", "3", "heures"}, Keys{"par", "heure"}, Keys{"en", "ce", "moment"},
                            Keys{"ce", "soir"}, Keys{"ce", "matin"}, Keys{"ce", "midi"}, Keys{"cet", "apres-midi"},
                            Keys{"cet", "aprem"}, Keys{"cette", "nuit"}, Keys{"du", "jour"},
                            Keys{"de", "la", "journee"}, Keys{"la", "semaine", "prochaine"}})
    if (keys_at(words, at, phrase)) return phrase.size();
  if (const std::size_t week = week_phrase_length_at(words, at)) return week;
  if (const auto span = day_span_at(words, at)) return span->length;
  return 0;
}

Words without_noise(Words words) {
  Words kept;
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t length = noise_length_at(words, at);
    if (length == 0) kept.push_back(std::move(words[at++]));
    at += length;
  }
  return kept;
}

bool is_preposition(const ForgivingWord& word) { return is_one_of(word.key, PREPOSITIONS); }

// The article that a preposition holds: "au" is "à le", "du" is "de le", "aux" and "des" hold "les".
std::string_view fused_article(std::string_view key) {
  if (key == "au" || key == "du") return "le";
  if (key == "aux" || key == "des") return "les";
  return {};
}

// "d'ajaccio": the city starts inside the word.
bool is_elided_de(const ForgivingWord& word) { return word.key.size() > 2 && word.key.starts_with("d'"); }

// After the first apostrophe, straight or curly, whatever letter the key was made from.
std::string after_elision(const ForgivingWord& word) {
  constexpr std::string_view CURLY = "’";
  const std::size_t straight = word.text.find('\'');
  const std::size_t curly = word.text.find(CURLY);
  if (straight == std::string::npos && curly == std::string::npos) return word.text;
  if (curly == std::string::npos || (straight != std::string::npos && straight < curly))
    return word.text.substr(straight + 1);
  return word.text.substr(curly + CURLY.size());
}

// "temps" alone is no weather word here: "combien de temps pour aller à Lyon" asks nothing of the sky.
bool mentions_weather(const Words& words, std::string_view key_line) {
  return std::any_of(words.begin(), words.end(),
                     [](const ForgivingWord& word) { return is_weather_word(word.key) && word.key != "temps"; }) ||
         std::any_of(CURRENT_KEY_PHRASES.begin(), CURRENT_KEY_PHRASES.end(),
                     [key_line](std::string_view phrase) { return key_line.find(phrase) != std::string_view::npos; });
}

// The city in words[start, end): after the prepositions that lead to it, whose fused article
// belongs to the city ("au Mans" is Le Mans), and without a preposition left dangling at its end.
std::string city_between(const Words& words, std::size_t start, std::size_t end) {
  std::string elided;
  std::string_view article;
  if (start < end && is_elided_de(words[start])) {
    elided = after_elision(words[start]);
    ++start;
  } else {
    // "de demain à Lyon" has lost "demain": the city is after the last of the prepositions.
    while (start < end && (is_preposition(words[start]) || is_one_of(words[start].key, FILLERS))) {
      article = fused_article(words[start].key);
      ++start;
    }
    if (start < end && is_elided_de(words[start])) {
      elided = after_elision(words[start]);
      article = {};
      ++start;
    }
  }
  // "météo de Rennes pour demain" has lost "demain" and keeps a dangling "pour".
  while (end > start && is_preposition(words[end - 1])) --end;
  std::string rest = join_texts(words, start, end);
  if (!elided.empty()) rest = rest.empty() ? elided : elided + " " + rest;
  if (rest.empty() || article.empty()) return rest;
  return std::string(article) + " " + rest;
}

}  // namespace

bool is_forgiving_forecast_request(std::string_view lowered) {
  if (is_forecast_request(lowered)) return true;
  const Words words = forgiving_words(lowered);
  const std::string key_line = forgiving_key_line(words);
  for (const std::string_view phrase : FORECAST_KEY_PHRASES)
    if (key_line.find(phrase) != std::string::npos) return true;
  if (!mentions_weather(words, key_line)) return false;
  for (std::size_t at = 0; at < words.size(); ++at) {
    if (day_span_at(words, at) || words[at].key == "demain" || words[at].key == "apres-demain" ||
        week_phrase_length_at(words, at) > 0)
      return true;
    for (const std::string_view stem : DETAIL_STEMS)
      if (words[at].key.starts_with(stem)) return true;
  }
  return is_detailed_forecast_request(key_line);
}

bool is_forgiving_current_weather_request(std::string_view lowered) {
  if (is_current_weather_request(lowered)) return true;
  const Words words = forgiving_words(lowered);
  return mentions_weather(words, forgiving_key_line(words));
}

std::vector<std::string> extract_forgiving_cities(std::string_view lowered) {
  const Words words = without_noise(forgiving_words(lowered));
  std::size_t start = words.size();
  for (std::size_t at = words.size(); at-- > 0;) {
    if (is_weather_word(words[at].key)) {
      start = at + 1;
      break;
    }
  }
  if (start == words.size()) return {};

  // "la météo est nulle": what follows the verb says how the weather is, not where; a city can
  // still come after a preposition further on ("la météo est belle à Nice").
  if (is_one_of(words[start].key, REMARK_VERBS) && start + 1 < words.size() && !is_preposition(words[start + 1]) &&
      !is_elided_de(words[start + 1])) {
    while (start < words.size() && !is_preposition(words[start]) && !is_elided_de(words[start])) ++start;
  }

  // The preposition that says where comes right after the weather words and their verbs
  // ("météo de Lyon", "quel temps fait-il à Lille"); one further on belongs to the city
  // ("météo Rio de Janeiro", "météo Aix en Provence").
  while (start < words.size() && is_one_of(words[start].key, FILLERS) && !is_preposition(words[start])) ++start;
  // A comma ends the city: "météo à Lyon, France".
  std::size_t end = start;
  while (end < words.size() && !words[end].ends_clause) ++end;
  end = std::min(end + 1, words.size());

  // "météo à Lyon et à Paris": each city its own.
  std::vector<std::string> cities;
  std::size_t from = start;
  while (from < end) {
    std::size_t to = from;
    while (to < end && words[to].key != "et") ++to;
    std::string city = city_between(words, from, to);
    if (!city.empty()) cities.push_back(std::move(city));
    from = to + 1;
  }
  return cities;
}

std::string extract_forgiving_city(std::string_view lowered) {
  std::vector<std::string> cities = extract_forgiving_cities(lowered);
  return cities.empty() ? std::string{} : std::move(cities.front());
}

unsigned forgiving_day_count(std::string_view lowered) {
  if (forecast_day_count(lowered) == 5) return 5;
  const Words words = forgiving_words(lowered);
  for (std::size_t at = 0; at < words.size(); ++at) {
    const auto span = day_span_at(words, at);
    if ((span && span->count == "5") || week_phrase_length_at(words, at) > 0) return 5;
  }
  return 3;
}

}  // namespace orvane
