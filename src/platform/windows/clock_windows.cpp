// Local time on Windows: the system's time zone setting.
#include <windows.h>

#include "platform/clock.hpp"

namespace orvane {

LocalTime local_time_now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalTime{now.wHour, now.wMinute, now.wSecond, now.wYear, now.wMonth, now.wDay, now.wDayOfWeek};
}

}  // namespace orvane
