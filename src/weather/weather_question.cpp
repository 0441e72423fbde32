// Reading a weather question: the measure from its words, the day from the time words, and the
// city from what follows the last "à", "pour" or "sur" (or "de" after the measure), all compared
// without accents so that "temperature a lyon" reads like "température à Lyon".
#include "weather/weather_question.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "session/forgiving_words.hpp"

namespace orvane {
namespace {

using Words = std::vector<ForgivingWord>;

struct MeasureWord {
  std::string_view key;
  bool prefix;  // the key starts with it ("pleut-il", "pleuvra")
  Measure measure;
  Check check;  // what a yes/no question with this word asks
};

// Tried in this order on every word, so that "rafales de vent" asks for the gusts and "la
// température ressentie" for the felt temperature.
constexpr std::array<MeasureWord, 33> MEASURE_WORDS{{
    {"uv", false, Measure::uv_index, Check::none},
    {"ressenti", true, Measure::felt_temperature, Check::none},
    {"rafale", true, Measure::gusts, Check::none},
    {"neig", true, Measure::snow, Check::none},
    {"pleu", true, Measure::rain, Check::none},
    {"pluie", true, Measure::rain, Check::none},
    {"pluvieu", true, Measure::rain, Check::none},
    {"averse", true, Measure::rain, Check::none},
    {"parapluie", false, Measure::rain, Check::none},
    {"precipitation", true, Measure::rain, Check::none},
    {"vent", false, Measure::wind, Check::windy},
    {"vents", false, Measure::wind, Check::windy},
    {"venteux", false, Measure::wind, Check::windy},
    {"venteuse", false, Measure::wind, Check::windy},
    {"venter", false, Measure::wind, Check::windy},
    {"ventera", false, Measure::wind, Check::windy},
    {"pression", true, Measure::pressure, Check::none},
    {"humid", true, Measure::humidity, Check::none},
    {"nuage", true, Measure::clouds, Check::cloudy},
    {"couvert", false, Measure::clouds, Check::cloudy},
    {"nebulosite", false, Measure::clouds, Check::cloudy},
    {"ensoleille", true, Measure::clouds, Check::sunny},
    {"soleil", false, Measure::clouds, Check::sunny},
    {"ciel", false, Measure::clouds, Check::cloudy},
    {"temperature", true, Measure::temperature, Check::none},
    {"degre", true, Measure::temperature, Check::none},
    {"froid", false, Measure::temperature, Check::cold},
    {"froide", false, Measure::temperature, Check::cold},
    {"chaud", false, Measure::temperature, Check::hot},
    {"chaude", false, Measure::temperature, Check::hot},
    {"chaleur", false, Measure::temperature, Check::hot},
    {"canicule", false, Measure::temperature, Check::hot},
    {"gel", true, Measure::temperature, Check::cold},
}};

// With "soleil" in the line, these make it a question about the sun's times.
constexpr std::array<std::string_view, 4> SUNRISE_STEMS{"leve", "lever", "levera", "aube"};
constexpr std::array<std::string_view, 3> SUNSET_STEMS{"couche", "coucher", "couchera"};

// Words that ask for a value rather than a yes or no.
constexpr std::array<std::string_view, 14> VALUE_WORDS{
    "quel",   "quelle",    "quels",     "quelles", "combien", "comment", "quand",
    "vitesse", "force",    "direction", "niveau",  "indice",  "taux",    "donne-moi",
};

constexpr std::array<std::string_view, 7> WEEKDAYS{"dimanche", "lundi",    "mardi", "mercredi",
                                                   "jeudi",    "vendredi", "samedi"};

// Where a city is named: "à Lyon", "pour Brest", "sur Nice".
constexpr std::array<std::string_view, 4> PLACE_WORDS{"a", "pour", "sur", "vers"};
// Never part of a city: the city stops before them.
constexpr std::array<std::string_view, 29> NOT_CITY{
    "il",    "elle",  "y",      "fait",  "fera",  "faire", "va",     "est",   "sera",   "se",
    "s'",    "ce",    "cette",  "heure", "heures", "et",   "ou",     "qu'il", "quel",   "quelle",
    "quels", "quelles", "combien", "comment", "quand", "lever", "coucher", "leve",  "couche",
};
// Left off the end of a city: "à Lyon la température" keeps "lyon".
constexpr std::array<std::string_view, 12> TRAILING{"le", "la", "les", "l'", "du", "de", "des", "d'", "a", "au", "en", "aux"};

template <std::size_t N>
bool is_one_of(std::string_view key, const std::array<std::string_view, N>& table) {
  return std::find(table.begin(), table.end(), key) != table.end();
}

// The key without an elided article or pronoun in front: "l'humidite", "d'averses".
std::string_view stem(std::string_view key) {
  for (const std::string_view elided : {"l'", "d'", "qu'"})
    if (key.size() > elided.size() && key.starts_with(elided)) return key.substr(elided.size());
  return key;
}

const MeasureWord* measure_word(std::string_view key) {
  const std::string_view word = stem(key);
  for (const MeasureWord& candidate : MEASURE_WORDS) {
    if (candidate.prefix ? word.starts_with(candidate.key) : word == candidate.key) return &candidate;
  }
  return nullptr;
}

bool starts_with_any(std::string_view key, std::span<const std::string_view> stems) {
  return std::any_of(stems.begin(), stems.end(), [key](std::string_view s) { return key.starts_with(s); });
}

// "fait-il", "pleuvra-t-il", "y a-t-il", "est-ce", "y a".
bool is_yes_no_word(const Words& words, std::size_t at) {
  const std::string_view key = words[at].key;
  if (key.ends_with("-il") || key.ends_with("-elle") || key.starts_with("est-ce")) return true;
  return key == "y" && at + 1 < words.size() && (words[at + 1].key == "a" || words[at + 1].key == "aura");
}

bool is_elided_de(std::string_view key) { return key.size() > 2 && key.starts_with("d'"); }

// The text after the apostrophe of "d'ajaccio", straight or curly.
std::string after_elision(const std::string& text) {
  const std::size_t straight = text.find('\'');
  if (straight != std::string::npos) return text.substr(straight + 1);
  constexpr std::string_view CURLY = "’";
  const std::size_t curly = text.find(CURLY);
  return curly == std::string::npos ? text : text.substr(curly + CURLY.size());
}

bool ends_a_city(std::string_view key) {
  return is_one_of(key, NOT_CITY) || key.ends_with("-il") || key.ends_with("-elle") || key.starts_with("est-ce") ||
         measure_word(key) != nullptr || key == "soleil";
}

// The city that starts at `first`: its words up to the first that cannot be part of one, without
// articles left dangling at its end.
std::string city_from(const Words& words, std::size_t first, std::string elided) {
  std::size_t end = first;
  while (end < words.size() && !ends_a_city(words[end].key)) ++end;
  while (end > first && is_one_of(words[end - 1].key, TRAILING)) --end;
  std::string city = join_texts(words, first, end);
  if (elided.empty()) return city;
  return city.empty() ? elided : elided + " " + city;
}

std::string find_city(const Words& words) {
  // The last place word that is followed by a city wins: "à quelle heure se lève le soleil à
  // Nice" names Nice, "à Lyon, fait-il froid ?" names Lyon.
  for (std::size_t at = words.size(); at-- > 0;) {
    if (!is_one_of(words[at].key, PLACE_WORDS)) continue;
    // "il y a", "y a": the verb, not a place.
    if (words[at].key == "a" && at > 0 && words[at - 1].key == "y") continue;
    std::string elided;
    std::size_t first = at + 1;
    if (first < words.size() && is_elided_de(words[first].key)) elided = after_elision(words[first++].text);
    std::string city = city_from(words, first, std::move(elided));
    if (!city.empty()) return city;
  }
  // "la température de Lyon", "l'humidité d'Ajaccio".
  for (std::size_t at = words.size(); at-- > 0;) {
    if (words[at].key == "de") {
      std::string city = city_from(words, at + 1, {});
      if (!city.empty()) return city;
    } else if (is_elided_de(words[at].key) && measure_word(words[at].key) == nullptr) {
      return city_from(words, at + 1, after_elision(words[at].text));
    }
  }
  return {};
}

}  // namespace

DayPhrase day_phrase_at(const Words& words, std::size_t at) {
  using Kind = QuestionDay::Kind;
  const auto key = [&words, at](std::size_t offset) {
    return at + offset < words.size() ? std::string_view(words[at + offset].key) : std::string_view{};
  };
  if (key(0) == "apres-demain" || (key(0) == "apres" && key(1) == "demain"))
    return {key(0) == "apres" ? 2U : 1U, QuestionDay{Kind::day_after_tomorrow, 0}};
  if (key(0) == "demain") return {1, QuestionDay{Kind::tomorrow, 0}};
  if (key(0) == "aujourd'hui") return {1, QuestionDay{Kind::today, 0}};
  if (key(0) == "maintenant" || key(0) == "actuellement") return {1, QuestionDay{Kind::now, 0}};
  if (key(0) == "en" && key(1) == "ce" && key(2) == "moment") return {3, QuestionDay{Kind::now, 0}};
  if ((key(0) == "ce" || key(0) == "cette" || key(0) == "cet") &&
      (key(1) == "soir" || key(1) == "nuit" || key(1) == "matin" || key(1) == "apres-midi" || key(1) == "journee"))
    return {2, QuestionDay{Kind::today, 0}};
  const auto week_end = [](std::string_view word) { return word == "week-end" || word == "weekend"; };
  if ((key(0) == "ce" || key(0) == "le") && week_end(key(1))) return {2, QuestionDay{Kind::weekday, 6}};
  if (week_end(key(0))) return {1, QuestionDay{Kind::weekday, 6}};
  const auto weekday = std::find(WEEKDAYS.begin(), WEEKDAYS.end(), key(0));
  if (weekday != WEEKDAYS.end()) {
    const auto index = static_cast<int>(weekday - WEEKDAYS.begin());
    const bool next = key(1) == "prochain";
    return {next ? 2U : 1U, QuestionDay{Kind::weekday, index}};
  }
  return {};
}

std::vector<QuestionDay> days_named(std::string_view lowered) {
  const Words words = forgiving_words(lowered);
  std::vector<QuestionDay> days;
  for (std::size_t at = 0; at < words.size();) {
    const DayPhrase phrase = day_phrase_at(words, at);
    if (phrase.length == 0) {
      ++at;
      continue;
    }
    days.push_back(*phrase.day);
    const std::string& last = words[at + phrase.length - 1].key;
    if (last == "week-end" || last == "weekend") days.push_back(QuestionDay{QuestionDay::Kind::weekday, 0});
    at += phrase.length;
  }
  return days;
}

std::optional<WeatherQuestion> read_weather_question(std::string_view lowered) {
  const Words all = forgiving_words(lowered);
  WeatherQuestion question;
  Words words;
  bool day_named = false;
  for (std::size_t at = 0; at < all.size();) {
    const DayPhrase phrase = day_phrase_at(all, at);
    if (phrase.length == 0) {
      words.push_back(all[at++]);
      continue;
    }
    question.day = *phrase.day;
    day_named = true;
    at += phrase.length;
  }

  const MeasureWord* found = nullptr;
  for (const ForgivingWord& word : words) {
    const MeasureWord* candidate = measure_word(word.key);
    if (candidate == nullptr) continue;
    // The first word wins, except that a plainer word ("vent", "temperature") gives way to a
    // more precise one later ("la vitesse du vent en rafales").
    if (found == nullptr || candidate < found) found = candidate;
  }
  const bool sun_named = std::any_of(words.begin(), words.end(), [](const ForgivingWord& w) { return w.key == "soleil"; });
  bool rises = false;
  bool sets = false;
  for (const ForgivingWord& word : words) {
    rises = rises || starts_with_any(word.key, SUNRISE_STEMS);
    sets = sets || starts_with_any(word.key, SUNSET_STEMS);
  }
  if (sun_named && (rises || sets)) {
    question.measure = rises ? Measure::sunrise : Measure::sunset;
  } else if (found != nullptr) {
    question.measure = found->measure;
  } else {
    return std::nullopt;
  }

  bool yes_no = false;
  bool asks_value = false;
  for (std::size_t at = 0; at < words.size(); ++at) {
    yes_no = yes_no || is_yes_no_word(words, at);
    asks_value = asks_value || is_one_of(stem(words[at].key), VALUE_WORDS) || words[at].key.starts_with("dis-");
  }
  const bool question_mark = lowered.find('?') != std::string_view::npos;
  question.city = find_city(words);
  // Without a question form, a place or a day, a sentence that mentions the rain is no question.
  if (!yes_no && !asks_value && !question_mark && !day_named && question.city.empty()) return std::nullopt;

  const bool sun_times = question.measure == Measure::sunrise || question.measure == Measure::sunset;
  if (!sun_times && found != nullptr && (yes_no || question_mark) && !asks_value) question.check = found->check;
  // "fait-il froid" asks a yes or no even where the word alone would not.
  if (!sun_times && found != nullptr && (found->check == Check::cold || found->check == Check::hot) && !asks_value)
    question.check = found->check;
  return question;
}

}  // namespace orvane
