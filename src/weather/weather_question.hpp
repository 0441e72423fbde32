// Questions about one weather measure ("fait-il froid à Lyon ?", "va-t-il pleuvoir demain ?",
// "à quelle heure se lève le soleil à Nice") read from the user's line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/forgiving_words.hpp"

namespace orvane {

enum class Measure {
  temperature,
  felt_temperature,
  rain,
  snow,
  wind,
  gusts,
  pressure,
  humidity,
  uv_index,
  clouds,
  sunrise,
  sunset,
};

// The yes/no question a line asks about its measure, when it asks one: "fait-il froid",
// "y a-t-il du vent", "le ciel est-il couvert". Rain and snow are always answered yes or no.
enum class Check { none, cold, hot, windy, cloudy, sunny };

// The day a question is about: now (no day named), today, tomorrow, the day after, or the
// next such weekday (today when it is that day).
struct QuestionDay {
  enum class Kind { now, today, tomorrow, day_after_tomorrow, weekday };
  Kind kind = Kind::now;
  int weekday = 0;  // 0 Sunday to 6 Saturday, for `weekday`
};

struct WeatherQuestion {
  Measure measure = Measure::temperature;
  Check check = Check::none;
  std::string city{};  // lower-cased as typed; empty when the line names none
  QuestionDay day{};
};

// A time phrase at one place of a line: how many words it takes ("après demain", "ce week-end",
// "lundi prochain") and the day it names; no words when there is none.
struct DayPhrase {
  std::size_t length = 0;
  std::optional<QuestionDay> day{};
};
DayPhrase day_phrase_at(const std::vector<ForgivingWord>& words, std::size_t at);

// The days a lower-cased phrase names, in order: "demain", "lundi", "ce week-end" (Saturday then
// Sunday); none when it names none.
std::vector<QuestionDay> days_named(std::string_view lowered);

// The question of a lower-cased line, or nothing when it names no measure or does not read as
// a question ("j'aime la pluie" is none: it has no question form, no place and no day).
std::optional<WeatherQuestion> read_weather_question(std::string_view lowered);

}  // namespace orvane
