// Short answers to weather questions: one sentence per measure, "Oui" or "Non" first for a
// yes/no question, with the limits that make it cold, hot, windy, cloudy or sunny written once.
#include "weather/question_answer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "session/dates.hpp"
#include "unicode/text.hpp"
#include "weather/forecast_views.hpp"
#include "weather/weather_numbers.hpp"

namespace orvane {
namespace {

// What makes the answer to a yes/no question "Oui". Temperatures in °C (the felt one when the
// service gives it), the wind in m/s (from 5.5 m/s, a breeze that lifts dust and paper), the
// cloud cover in %.
struct Threshold {
  // The question's check this row answers, looked up by passes.
  Check check;
  double limit;
  bool at_least;  // "Oui" from the limit up; otherwise from the limit down
};

// cold ≤ 5 °C, hot ≥ 27 °C, windy ≥ 5.5 m/s, cloudy ≥ 70 % cover, sunny ≤ 30 % cover.
constexpr std::array<Threshold, 5> THRESHOLDS{{
    {Check::cold, 5.0, false},
    {Check::hot, 27.0, true},
    {Check::windy, 5.5, true},
    {Check::cloudy, 70.0, true},
    {Check::sunny, 30.0, false},
}};

// The first row with the same check decides. For example, passes(cold, 5.0) is true and
// passes(hot, 26.9) is false. A check without a row, such as Check::none, gives false.
bool passes(Check check, double value) {
  for (const Threshold& threshold : THRESHOLDS) {
    if (threshold.check == check) return threshold.at_least ? value >= threshold.limit : value <= threshold.limit;
  }
  return false;
}

// The levels of the UV index as the weather services announce them.
struct UvLevel {
  // The upper bound of the level, excluded.
  double below;
  std::string_view name;
};
// 2.9 is "faible", 3 is "modéré", 10.9 is "très élevé", and 11 or more is "extrême".
constexpr std::array<UvLevel, 5> UV_LEVELS{{
    {3, "faible"}, {6, "modéré"}, {8, "élevé"}, {11, "très élevé"}, {HUGE_VAL, "extrême"}}};

// A NaN fails every comparison and falls through to the last level.
std::string_view uv_level(double index) {
  for (const UvLevel& level : UV_LEVELS)
    if (index < level.below) return level.name;
  return UV_LEVELS.back().name;
}

// Eight directions clockwise from north, 45° apart.
constexpr std::array<std::string_view, 8> DIRECTIONS{"nord", "nord-est", "est", "sud-est",
                                                     "sud",  "sud-ouest", "ouest", "nord-ouest"};

std::string_view direction_name(unsigned degrees) {
  // Doubling and adding 45 before dividing by 90 centres each sector on its direction. 22° gives
  // 89/90 = 0, "nord". 23° gives 91/90 = 1, "nord-est". 350° gives 745/90 = 8, which wraps to
  // "nord".
  return DIRECTIONS.at(((degrees % 360 * 2 + 45) / 90) % DIRECTIONS.size());
}

// The measures that are optional in the records get their own sentence. Any other measure gets the
// general one.
std::string unavailable(Measure measure) {
  switch (measure) {
    case Measure::felt_temperature: return "La température ressentie n'est pas disponible auprès de ce service météo.";
    case Measure::gusts: return "Les rafales ne sont pas disponibles auprès de ce service météo.";
    case Measure::uv_index: return "L'indice UV n'est pas disponible auprès de ce service météo.";
    case Measure::clouds: return "La couverture nuageuse n'est pas disponible auprès de ce service météo.";
    default: return "Cette mesure n'est pas disponible auprès de ce service météo.";
  }
}

// "à" takes two bytes in UTF-8, so it is matched as a prefix string. Only it and ASCII a–z are
// raised to upper case; any other first letter is kept.
std::string capitalised(std::string text) {
  constexpr std::string_view SMALL_A_GRAVE = "à";
  if (text.starts_with(SMALL_A_GRAVE)) return "À" + text.substr(SMALL_A_GRAVE.size());
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// The place and day an answer starts with: "à Brest", "demain à Brest".
std::string place(std::string_view day, std::string_view city) {
  // An empty day is left out, so the current weather reads "à Brest".
  return day.empty() ? fmt::format("à {}", city) : fmt::format("{} à {}", day, city);
}

// "À Brest, le vent…" for a plain question, "Oui, à Brest le vent…" for a yes/no one.
std::string sentence(Check check, bool yes, std::string_view where, std::string_view clause) {
  // For Check::none, `yes` is ignored and the place starts the sentence in upper case. Otherwise
  // "Oui" or "Non" comes first and the place stays in lower case.
  if (check == Check::none) return capitalised(fmt::format("{}, {}.", where, clause));
  return fmt::format("{}, {} {}.", yes ? "Oui" : "Non", where, clause);
}

std::string degrees(double value) { return one_decimal(value) + " °C"; }

// "ira de 80 % à 95 %", or "sera de 80 %" when the day keeps one value.
std::string range(const std::string& lowest, const std::string& highest) {
  // The formatted texts are compared, so two values that print the same give "sera de".
  if (lowest == highest) return "sera de " + lowest;
  return "ira de " + lowest + " à " + highest;
}

// Cold is judged on the coldest value and hot on the warmest. When both pass, cold wins: a day
// from 3 to 28 °C gives "couvrez-vous".
std::string advice(double coldest, double warmest) {
  if (passes(Check::cold, coldest)) return " : couvrez-vous";
  if (passes(Check::hot, warmest)) return " : pensez à boire de l'eau";
  return "";
}

// --- now ---------------------------------------------------------------------------------------

std::string wind_clause(double speed, unsigned direction, std::string_view verb) {
  return fmt::format("le vent {} {} m/s, de direction {} ({}°)", verb, shortest_decimal(speed),
                     direction_name(direction), direction);
}

std::string precipitation_now(Measure measure, const WeatherResponse& current) {
  const bool snow = measure == Measure::snow;
  // A missing amount counts as 0, so the answer is "Non".
  const double amount = (snow ? current.sky.snow : current.sky.rain).value_or(0);
  const std::string_view verb = snow ? "neige" : "pleut";
  if (amount <= 0) return fmt::format("Non, il ne {} pas à {} en ce moment.", verb, current.name);
  return fmt::format("Oui, il {} à {} en ce moment ({} mm en une heure).", verb, current.name,
                     shortest_decimal(amount));
}

// --- a day of the forecast ---------------------------------------------------------------------

constexpr std::int64_t SECONDS_PER_DAY = 86'400;

std::string date_text(const LocalTime& time) { return fmt::format("{:04}-{:02}-{:02}", time.year, time.month, time.day); }

// "2025-03-14 21:00:00" as seconds, read as if it were UTC.
std::optional<std::int64_t> stamp_seconds(std::string_view stamp) {
  // Fields are read at fixed positions: year 0–3, month 5–6, day 8–9, hour 11–12, minute 14–15.
  // Separators and seconds are not read. "2025-03-14 21:00:00" gives days_from_civil(2025, 3, 14)
  // × 86400 + 75600.
  if (stamp.size() < 16) return std::nullopt;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // from_chars must use up exactly the field's length, so "2025-3-14" fails because "3-" is not
  // two digits.
  const auto number = [stamp](std::size_t at, std::size_t length, int& value) {
    const auto [end, error] = std::from_chars(stamp.data() + at, stamp.data() + at + length, value);
    return error == std::errc() && end == stamp.data() + at + length;
  };
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
      !number(14, 2, minute))
    return std::nullopt;
  // The LL factors keep the hour and minute sums in 64 bits.
  return days_from_civil(year, month, day) * SECONDS_PER_DAY + hour * 3600LL + minute * 60LL;
}

struct DayEntry {
  const ForecastEntry* entry;
  int hour;  // local, the start of its 3 hours
};

// The entries of the asked day in the city's local time; today's only from the current 3 hours on.
std::vector<DayEntry> entries_of(const ForecastResponse& forecast, std::string_view date, const LocalTime& now,
                                 bool today) {
  std::vector<DayEntry> entries;
  for (const ForecastEntry& entry : forecast.list) {
    const auto seconds = stamp_seconds(entry.dt_txt);
    if (!seconds) continue;
    // The city's offset in seconds is added before the date is compared. A forecast without an
    // offset is read unshifted.
    const LocalTime local = time_from_seconds_as_if_utc(*seconds + forecast.city.timezone.value_or(0));
    if (date_text(local) != date) continue;
    // For today, an entry is kept until its three hours have ended. At 14 h, the 12 h entry stays
    // (15 > 14) and the 9 h entry goes (12 ≤ 14).
    if (today && local.hour + 3 <= now.hour) continue;
    entries.push_back(DayEntry{&entry, local.hour});
  }
  return entries;
}

struct Span {
  // Starting at ±HUGE_VAL lets the first add set both bounds.
  double lowest = HUGE_VAL;
  double highest = -HUGE_VAL;
  double total = 0;
  std::size_t count = 0;
  const ForecastEntry* highest_entry = nullptr;

  void add(double value, const ForecastEntry& entry) {
    lowest = std::min(lowest, value);
    // Only a strictly greater value moves highest_entry, so a tie keeps the earliest entry.
    if (value > highest) highest_entry = &entry;
    highest = std::max(highest, value);
    total += value;
    ++count;
  }
};

template <typename Read>
Span span_of(const std::vector<DayEntry>& entries, Read read) {
  Span span;
  for (const DayEntry& day : entries) {
    const std::optional<double> value = read(*day.entry);
    if (value) span.add(*value, *day.entry);
  }
  return span;
}

// The end of the 21 h entry is 24, which reads "minuit".
std::string hour_text(int hour) { return hour >= 24 ? "minuit" : std::to_string(hour) + " h"; }

std::string precipitation_on(Measure measure, const std::vector<DayEntry>& entries, std::string_view day,
                             std::string_view city) {
  const bool snow = measure == Measure::snow;
  // The span runs from the first wet entry's start to the last wet entry's end, with dry entries
  // between them not split. Rain at 6 h and at 18 h gives "entre 6 h et 21 h".
  int first = -1;
  int last = -1;
  for (const DayEntry& entry : entries) {
    const double amount = (snow ? entry.entry->sky.snow : entry.entry->sky.rain).value_or(0);
    if (amount <= 0) continue;
    if (first < 0) first = entry.hour;
    last = entry.hour + 3;
  }
  const std::string_view what = snow ? "neige" : "pluie";
  if (first < 0) return fmt::format("Non, pas de {} prévue {} à {}.", what, day, city);
  return fmt::format("Oui, de la {} est prévue {} à {} entre {} et {}.", what, day, city, hour_text(first),
                     hour_text(last));
}

std::string sun_on(Measure measure, const ForecastResponse& forecast, std::string_view date, const QuestionDay& day,
                   bool future) {
  const bool rise = measure == Measure::sunrise;
  const auto times = std::find_if(forecast.city.sun.begin(), forecast.city.sun.end(),
                                  [date](const SunTimes& sun) { return sun.date == date; });
  const std::string_view event = rise ? "du lever" : "du coucher";
  // For "now", day_word is empty, so the label says "aujourd'hui".
  const std::string_view label = day.kind == QuestionDay::Kind::now ? "aujourd'hui" : day_word(day);
  // The clock must be exactly five characters, as clock_of gives for a well-formed time.
  // Otherwise, or with no day matching `date`, the answer says the time is unavailable.
  if (times == forecast.city.sun.end() || (rise ? times->sunrise : times->sunset).size() != 5)
    return fmt::format("L'heure {} du soleil pour {} n'est pas disponible auprès de ce service météo.", event, label);
  const std::string& clock = rise ? times->sunrise : times->sunset;
  LocalTime at;
  // Digits are read by position: "06:52" gives hour 6 and minute 52.
  at.hour = (clock[0] - '0') * 10 + (clock[1] - '0');
  at.minute = (clock[3] - '0') * 10 + (clock[4] - '0');
  // `future` chooses the future tense for days after today.
  const std::string_view verb = rise ? (future ? "se lèvera" : "se lève") : (future ? "se couchera" : "se couche");
  return sentence(Check::none, false, place(day_word(day), forecast.city.name),
                  fmt::format("le soleil {} à {}", verb, format_clock_time(at)));
}

}  // namespace

std::string_view day_word(const QuestionDay& day) {
  static constexpr std::array<std::string_view, 7> WEEKDAYS{"dimanche", "lundi",    "mardi", "mercredi",
                                                            "jeudi",    "vendredi", "samedi"};
  switch (day.kind) {
    case QuestionDay::Kind::now: return "";
    case QuestionDay::Kind::today: return "aujourd'hui";
    case QuestionDay::Kind::tomorrow: return "demain";
    case QuestionDay::Kind::day_after_tomorrow: return "après-demain";
    // The weekday is clamped to 0–6 before indexing, with 0 as "dimanche".
    case QuestionDay::Kind::weekday: return WEEKDAYS.at(static_cast<std::size_t>(std::clamp(day.weekday, 0, 6)));
  }
  return "";
}

int days_ahead(const QuestionDay& day, const LocalTime& now) {
  switch (day.kind) {
    case QuestionDay::Kind::now:
    case QuestionDay::Kind::today: return 0;
    case QuestionDay::Kind::tomorrow: return 1;
    case QuestionDay::Kind::day_after_tomorrow: return 2;
    // The double modulo keeps the result between 0 and 6. If now is a Friday (5) and the question
    // asks Tuesday (2), -3 becomes 4. Asking for today's own weekday gives 0.
    case QuestionDay::Kind::weekday: return ((day.weekday - now.weekday) % 7 + 7) % 7;
  }
  return 0;
}

std::string date_of_day(const QuestionDay& day, const LocalTime& now) {
  // Days are added as seconds and the date is formatted back, so a month's end rolls into the next
  // month.
  return date_text(time_from_seconds_as_if_utc(seconds_as_if_utc(now) + days_ahead(day, now) * SECONDS_PER_DAY));
}

AnswerSource answer_source(const WeatherQuestion& question) {
  // The current answer carries no sun times, so these always come from the forecast.
  if (question.measure == Measure::sunrise || question.measure == Measure::sunset) return AnswerSource::forecast;
  if (question.day.kind == QuestionDay::Kind::now) return AnswerSource::current_weather;
  // "Va-t-il pleuvoir aujourd'hui" looks at the hours to come; the other measures of today are
  // those of now.
  if (question.day.kind == QuestionDay::Kind::today)
    return question.measure == Measure::rain || question.measure == Measure::snow ? AnswerSource::forecast
                                                                                : AnswerSource::current_weather;
  return AnswerSource::forecast;
}

std::string answer_from_current(const WeatherQuestion& question, const WeatherResponse& current) {
  const std::string where = place("", current.name);
  const Check check = question.check;
  const Main& main = current.main;
  switch (question.measure) {
    case Measure::temperature: {
      // Without a felt value, the air temperature is used for the yes/no check and the advice.
      const double felt = main.feels_like.value_or(main.temp);
      const std::string felt_text = main.feels_like ? ", ressenti " + shortest_decimal(*main.feels_like) + " °C" : "";
      const std::string clause = fmt::format("il fait {} °C à {}{}{}", shortest_decimal(main.temp), current.name,
                                             felt_text, advice(felt, felt));
      if (check == Check::none) return capitalised(clause) + ".";
      // The check is judged on the felt temperature, or on the air temperature when there is none.
      return fmt::format("{}, {}.", passes(check, felt) ? "Oui" : "Non", clause);
    }
    case Measure::felt_temperature:
      if (!main.feels_like) return unavailable(question.measure);
      return sentence(Check::none, false, where,
                      fmt::format("la température ressentie est de {} °C (il fait {} °C)",
                                  shortest_decimal(*main.feels_like), shortest_decimal(main.temp)));
    case Measure::rain:
    case Measure::snow: return precipitation_now(question.measure, current);
    case Measure::wind:
      return sentence(check, passes(check, current.wind.speed), where,
                      wind_clause(current.wind.speed, current.wind.deg, "souffle à"));
    case Measure::gusts:
      if (!current.wind.gust) return unavailable(question.measure);
      return sentence(Check::none, false, where,
                      fmt::format("les rafales atteignent {} m/s", shortest_decimal(*current.wind.gust)));
    case Measure::pressure:
      return sentence(Check::none, false, where,
                      fmt::format("la pression atmosphérique est de {} hPa", main.pressure));
    case Measure::humidity:
      return sentence(Check::none, false, where, fmt::format("l'humidité est de {} %", main.humidity));
    case Measure::uv_index: {
      if (!current.sky.uv_index) return unavailable(question.measure);
      const double index = *current.sky.uv_index;
      return sentence(Check::none, false, where,
                      fmt::format("l'indice UV est de {} ({})", std::lround(index), uv_level(index)));
    }
    case Measure::clouds: {
      if (!current.sky.clouds) return unavailable(question.measure);
      const auto cover = static_cast<double>(*current.sky.clouds);
      return sentence(check, passes(check, cover), where,
                      fmt::format("les nuages couvrent {} % du ciel", *current.sky.clouds));
    }
    case Measure::sunrise:
    case Measure::sunset: break;  // from the forecast
  }
  // Reached only by sunrise and sunset, which answer_source sends to the forecast.
  return unavailable(question.measure);
}

std::string answer_from_forecast(const WeatherQuestion& question, const ForecastResponse& forecast,
                                 const LocalTime& now) {
  const int ahead = days_ahead(question.day, now);
  const std::string date = date_of_day(question.day, now);
  const std::string& city = forecast.city.name;
  const bool future = ahead > 0;
  if (question.measure == Measure::sunrise || question.measure == Measure::sunset)
    return sun_on(question.measure, forecast, date, question.day, future);

  // "Now" has no day word, so forecast sentences say "aujourd'hui" instead.
  const std::string_view day = day_word(question.day).empty() ? "aujourd'hui" : day_word(question.day);
  // `ahead == 0` also holds for a weekday that is today, so those past hours are dropped as well.
  const std::vector<DayEntry> entries = entries_of(forecast, date, now, ahead == 0);
  // When no entry falls on the day, the answer says the forecast does not reach it.
  if (entries.empty()) return fmt::format("Les prévisions pour {} ne vont pas jusqu'à {}.", city, day);
  const std::string where = place(day, city);
  const Check check = question.check;
  switch (question.measure) {
    case Measure::temperature: {
      const Span span = span_of(entries, [](const ForecastEntry& e) { return std::optional(e.main.temp); });
      const std::string clause = fmt::format("la température {}{}", range(degrees(span.lowest), degrees(span.highest)),
                                             advice(span.lowest, span.highest));
      // "hot" asks whether the day reaches 27 °C at its warmest. The other checks are judged on
      // the coldest value.
      const double judged = check == Check::hot ? span.highest : span.lowest;
      return sentence(check, passes(check, judged), where, clause);
    }
    case Measure::felt_temperature: {
      const Span span = span_of(entries, [](const ForecastEntry& e) { return e.main.feels_like; });
      if (span.count == 0) return unavailable(question.measure);
      return sentence(Check::none, false, where,
                      "la température ressentie " + range(degrees(span.lowest), degrees(span.highest)));
    }
    case Measure::rain:
    case Measure::snow: return precipitation_on(question.measure, entries, day, city);
    case Measure::wind: {
      const Span span = span_of(entries, [](const ForecastEntry& e) { return std::optional(e.wind.speed); });
      // The check is judged on the strongest hour, and the direction is that of the first entry to
      // reach it. Every entry has a speed and the list is not empty here, so highest_entry is set.
      return sentence(check, passes(check, span.highest), where,
                      wind_clause(span.highest, span.highest_entry->wind.deg, "soufflera jusqu'à"));
    }
    case Measure::gusts: {
      const Span span = span_of(entries, [](const ForecastEntry& e) { return e.wind.gust; });
      if (span.count == 0) return unavailable(question.measure);
      return sentence(Check::none, false, where,
                      fmt::format("les rafales atteindront {} m/s", shortest_decimal(span.highest)));
    }
    case Measure::pressure: {
      const Span span = span_of(
          entries, [](const ForecastEntry& e) { return std::optional(static_cast<double>(e.main.pressure)); });
      return sentence(Check::none, false, where,
                      "la pression atmosphérique " +
                          range(fmt::format("{} hPa", span.lowest), fmt::format("{} hPa", span.highest)));
    }
    case Measure::humidity: {
      const Span span = span_of(
          entries, [](const ForecastEntry& e) { return std::optional(static_cast<double>(e.main.humidity)); });
      return sentence(Check::none, false, where,
                      "l'humidité " + range(fmt::format("{} %", span.lowest), fmt::format("{} %", span.highest)));
    }
    case Measure::uv_index: {
      const Span span = span_of(entries, [](const ForecastEntry& e) { return e.sky.uv_index; });
      if (span.count == 0) return unavailable(question.measure);
      return sentence(Check::none, false, where,
                      fmt::format("l'indice UV atteindra {} ({})", std::lround(span.highest), uv_level(span.highest)));
    }
    case Measure::clouds: {
      const Span span = span_of(entries, [](const ForecastEntry& e) {
        return e.sky.clouds ? std::optional(static_cast<double>(*e.sky.clouds)) : std::nullopt;
      });
      if (span.count == 0) return unavailable(question.measure);
      // The average counts only entries that have a cover.
      const double average = span.total / static_cast<double>(span.count);
      return sentence(check, passes(check, average), where,
                      fmt::format("les nuages couvriront en moyenne {} % du ciel", std::lround(average)));
    }
    case Measure::sunrise:
    case Measure::sunset: break;
  }
  return unavailable(question.measure);
}

std::string spoken_answer(std::string_view answer) {
  // Each unit is matched with its leading space, so "80 %" becomes "80 pour cent".
  std::string text = replace_all(answer, " °C", " degrés");
  text = replace_all(text, " m/s", " mètres par seconde");
  text = replace_all(text, " hPa", " hectopascals");
  return replace_all(text, " %", " pour cent");
}

}  // namespace orvane
