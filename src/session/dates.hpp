// Dates and times of day in French words, and the calendar arithmetic they need: shared by the
// date, the reminders and the fake clocks of the tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.hpp"

namespace orvane {

// "mercredi 16 décembre 2026", "1er" for the first of the month.
std::string format_date(const LocalTime& time);
// "18 h 30", "9 h", "9 h 05".
std::string format_clock_time(const LocalTime& time);

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t days_from_civil(int year, int month, int day);
// The day after, at the same time of day, with its weekday.
LocalTime day_after(const LocalTime& time);
// The time as if the local zone were UTC: what a fixed clock of the tests starts from.
std::int64_t seconds_as_if_utc(const LocalTime& time);
// The other way: the local time `seconds` after 1970-01-01 00:00 of the same zone.
LocalTime time_from_seconds_as_if_utc(std::int64_t seconds);

}  // namespace orvane
