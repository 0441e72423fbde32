// Local time on POSIX.
#include <ctime>

#include "platform/clock.hpp"

namespace orvane {

LocalTime local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  tzset();
  localtime_r(&now, &parts);
  return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace orvane
