// Local time on Windows: the system's time zone setting.
#include <windows.h>

#include "platform/clock.hpp"

namespace orvane {
namespace {

// FILETIME counts 100 ns steps from 1601-01-01 UTC.
constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
constexpr std::int64_t SECONDS_1601_TO_1970 = 11'644'473'600;

std::int64_t seconds_of(const FILETIME& file_time) {
  ULARGE_INTEGER ticks{};
  ticks.LowPart = file_time.dwLowDateTime;
  ticks.HighPart = file_time.dwHighDateTime;
  return static_cast<std::int64_t>(ticks.QuadPart / TICKS_PER_SECOND) - SECONDS_1601_TO_1970;
}

FILETIME file_time_of(std::int64_t utc_seconds) {
  ULARGE_INTEGER ticks{};
  ticks.QuadPart = static_cast<ULONGLONG>((utc_seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND);
  return FILETIME{ticks.LowPart, ticks.HighPart};
}

LocalTime from_system_time(const SYSTEMTIME& time) {
  return LocalTime{time.wHour, time.wMinute, time.wSecond, time.wYear, time.wMonth, time.wDay, time.wDayOfWeek};
}

}  // namespace

LocalTime local_time_now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return from_system_time(now);
}

std::int64_t utc_seconds_now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return seconds_of(now);
}

LocalTime local_time_at(std::int64_t utc_seconds) {
  const FILETIME instant = file_time_of(utc_seconds);
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&instant, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return LocalTime{};
  return from_system_time(local);
}

std::int64_t utc_seconds_at(const LocalTime& time) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  SYSTEMTIME utc{};
  FILETIME instant{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &instant)) return 0;
  return seconds_of(instant);
}

}  // namespace orvane
