// Local wall-clock time.
#pragma once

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

}  // namespace orvane
