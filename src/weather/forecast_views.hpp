// The views of a forecast that both forecast reports share: the date and time of an entry, the
// temperature range of each date, and the entries a report can show.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "weather/weather_response.hpp"

namespace orvane {

// The first 10 characters of `dt_txt`, or nothing when it is shorter.
std::optional<std::string_view> forecast_date(const ForecastEntry& entry);
// The 5 characters of `dt_txt` from the twelfth on (HH:MM), or nothing when it is too short.
std::optional<std::string_view> forecast_time(const ForecastEntry& entry);

struct TemperatureRange {
  double lowest = 0;
  double highest = 0;
};

using DayRanges = std::map<std::string, TemperatureRange, std::less<>>;
// Lowest and highest `temp` of each date; entries without a date are left out.
DayRanges day_temperature_ranges(const ForecastResponse& forecast);

enum class NeedsTime { no, yes };
// The forecast without the entries a report cannot show: those without a date (or without a
// time, when the report shows it) and those without a condition.
ForecastResponse showable_forecast(ForecastResponse forecast, NeedsTime needs_time);

}  // namespace orvane
