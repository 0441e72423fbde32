// Local time on POSIX.
#include <ctime>

#include "platform/clock.hpp"

namespace orvane {
namespace {

LocalTime from_parts(const std::tm& parts) {
  return LocalTime{parts.tm_hour,        parts.tm_min,    parts.tm_sec, parts.tm_year + 1900,
                   parts.tm_mon + 1, parts.tm_mday, parts.tm_wday};
}

}  // namespace

LocalTime local_time_now() { return local_time_at(utc_seconds_now()); }

std::int64_t utc_seconds_now() { return static_cast<std::int64_t>(std::time(nullptr)); }

LocalTime local_time_at(std::int64_t utc_seconds) {
  const auto instant = static_cast<std::time_t>(utc_seconds);
  std::tm parts{};
  tzset();
  localtime_r(&instant, &parts);
  return from_parts(parts);
}

std::int64_t utc_seconds_at(const LocalTime& time) {
  std::tm parts{};
  parts.tm_year = time.year - 1900;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  parts.tm_isdst = -1;  // the zone's rules decide whether summer time applies then
  tzset();
  return static_cast<std::int64_t>(std::mktime(&parts));
}

}  // namespace orvane
