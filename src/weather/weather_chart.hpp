// The coming days' weather as a picture: a compact chart of the temperature for the terminal,
// drawn with block characters (or plain ASCII), and the series both the chart and the browser
// page are drawn from.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weather/weather_response.hpp"

namespace orvane {

// One step of the forecast.
struct ChartPoint {
  std::string when{};                      // "YYYY-MM-DD HH:MM", as the reports show the step
  std::optional<double> temperature{};     // °C
  std::optional<double> rain{};            // mm fallen over the step (rain and snow)
  std::optional<double> wind{};            // m/s
};

// The steps of a forecast, in its order; a step without a readable date is left out.
std::vector<ChartPoint> chart_points(const ForecastResponse& forecast);

struct ChartLook {
  std::size_t width = 80;  // the terminal's columns: no line reaches the last one
  bool unicode = true;     // block characters and box lines; plain ASCII otherwise
  bool colour = false;
};

// The chart's lines, without line breaks: the temperature bars between the highest and the
// lowest value (both named on the axis and marked under their step), the days' names under
// them, then a row for the rain. A step without a temperature leaves its column empty.
std::vector<std::string> temperature_chart(std::span<const ChartPoint> points, const ChartLook& look);

// One sentence: the highest and lowest temperatures and when, and the rain in all.
std::string chart_summary(std::span<const ChartPoint> points);

// "mer. 16" for "2026-12-16"; nothing for a date that does not read.
std::optional<std::string> short_day_name(std::string_view date);
// "mercredi 16" for "2026-12-16".
std::optional<std::string> day_name(std::string_view date);

}  // namespace orvane
