// The views of a forecast: the date and time from an entry's stamp, the temperature range of
// each date, and the entries a report can show.
#include "weather/forecast_views.hpp"

#include "unicode/text.hpp"

namespace orvane {
namespace {

// The characters of `text` from the code point `first` on, `count` of them, when it has that many.
std::optional<std::string_view> code_points(std::string_view text, std::size_t first, std::size_t count) {
  std::size_t pos = 0;
  std::size_t begin = 0;
  for (std::size_t taken = 0; taken < first + count; ++taken) {
    if (taken == first) begin = pos;
    if (pos >= text.size()) return std::nullopt;
    next_code_point(text, pos);
  }
  return text.substr(begin, pos - begin);
}

}  // namespace

std::optional<std::string_view> forecast_date(const ForecastEntry& entry) { return code_points(entry.dt_txt, 0, 10); }

std::optional<std::string_view> forecast_time(const ForecastEntry& entry) { return code_points(entry.dt_txt, 11, 5); }

DayRanges day_temperature_ranges(const ForecastResponse& forecast) {
  DayRanges ranges;
  for (const ForecastEntry& entry : forecast.list) {
    const auto date = forecast_date(entry);
    if (!date) continue;
    const double temperature = entry.main.temp;
    const auto found = ranges.find(*date);
    if (found == ranges.end()) {
      ranges.emplace(std::string(*date), TemperatureRange{temperature, temperature});
      continue;
    }
    if (found->second.lowest > temperature) found->second.lowest = temperature;
    if (temperature > found->second.highest) found->second.highest = temperature;
  }
  return ranges;
}

ForecastResponse showable_forecast(ForecastResponse forecast, NeedsTime needs_time) {
  std::erase_if(forecast.list, [needs_time](const ForecastEntry& entry) {
    return entry.weather.empty() || !forecast_date(entry) || (needs_time == NeedsTime::yes && !forecast_time(entry));
  });
  return forecast;
}

}  // namespace orvane
