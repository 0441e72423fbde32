// Local wall-clock time.
#pragma once

namespace orvane {

struct LocalTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

LocalTime local_time_now();  // the system's time zone, TZ respected

}  // namespace orvane
