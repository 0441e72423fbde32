// Local wall-clock time, and the instants (seconds since 1970-01-01 00:00 UTC) that reminders
// keep across runs.
#pragma once

#include <cstdint>

namespace orvane {

struct LocalTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  // The calendar day; the defaults are a real day, so a time given alone still names one.
  int year = 2000;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 6;  // 0 Sunday to 6 Saturday
};

LocalTime local_time_now();  // the system's time zone, TZ respected

std::int64_t utc_seconds_now();
// The local time at an instant, in the system's time zone.
LocalTime local_time_at(std::int64_t utc_seconds);
// The instant a local time names (its weekday is not read). A time the clocks skip in spring
// counts as the one an hour later; a time they pass twice in autumn, as either.
std::int64_t utc_seconds_at(const LocalTime& time);

}  // namespace orvane
