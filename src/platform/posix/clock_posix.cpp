// Local time on POSIX.
#include <ctime>

#include "platform/clock.hpp"

namespace orvane {

LocalTime local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  tzset();
  localtime_r(&now, &parts);
  return LocalTime{parts.tm_hour,        parts.tm_min,    parts.tm_sec, parts.tm_year + 1900,
                   parts.tm_mon + 1, parts.tm_mday, parts.tm_wday};
}

}  // namespace orvane
