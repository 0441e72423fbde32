// Dates in French words and the day counting of the proleptic Gregorian calendar.
#include "session/dates.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvane {
namespace {

constexpr std::array<std::string_view, 7> WEEKDAYS{"dimanche", "lundi",    "mardi", "mercredi",
                                                   "jeudi",    "vendredi", "samedi"};
constexpr std::array<std::string_view, 12> MONTHS{"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                  "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
constexpr std::int64_t SECONDS_PER_DAY = 86'400;

// Floor division, for days before 1970.
std::int64_t floor_divide(std::int64_t value, std::int64_t by) {
  return value / by - (value % by != 0 && (value < 0) != (by < 0) ? 1 : 0);
}

}  // namespace

std::string format_date(const LocalTime& time) {
  const std::string_view weekday = WEEKDAYS.at(static_cast<std::size_t>(std::clamp(time.weekday, 0, 6)));
  const std::string_view month = MONTHS.at(static_cast<std::size_t>(std::clamp(time.month, 1, 12) - 1));
  const std::string day = time.day == 1 ? "1er" : std::to_string(time.day);
  return std::string(weekday) + " " + day + " " + std::string(month) + " " + std::to_string(time.year);
}

std::string format_clock_time(const LocalTime& time) {
  std::string text = std::to_string(time.hour) + " h";
  if (time.minute != 0) text += (time.minute < 10 ? " 0" : " ") + std::to_string(time.minute);
  return text;
}

// Howard Hinnant's days_from_civil: years start in March so that the leap day ends them.
std::int64_t days_from_civil(int year, int month, int day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = floor_divide(y, 400);
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146'097 + day_of_era - 719'468;
}

std::int64_t seconds_as_if_utc(const LocalTime& time) {
  return days_from_civil(time.year, time.month, time.day) * SECONDS_PER_DAY + time.hour * 3600LL +
         time.minute * 60LL + time.second;
}

LocalTime time_from_seconds_as_if_utc(std::int64_t seconds) {
  const std::int64_t days = floor_divide(seconds, SECONDS_PER_DAY);
  const std::int64_t in_day = seconds - days * SECONDS_PER_DAY;
  // civil_from_days, the inverse of days_from_civil.
  const std::int64_t shifted = days + 719'468;
  const std::int64_t era = floor_divide(shifted, 146'097);
  const std::int64_t day_of_era = shifted - era * 146'097;
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  // 1970-01-01 was a Thursday.
  const std::int64_t from_sunday = days + 4;
  const int weekday = static_cast<int>(from_sunday - floor_divide(from_sunday, 7) * 7);
  return LocalTime{static_cast<int>(in_day / 3600), static_cast<int>(in_day % 3600 / 60), static_cast<int>(in_day % 60),
                   year, month, day, weekday};
}

LocalTime day_after(const LocalTime& time) {
  return time_from_seconds_as_if_utc(seconds_as_if_utc(time) + SECONDS_PER_DAY);
}

}  // namespace orvane
