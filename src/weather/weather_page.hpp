// The coming days' weather as a page for the browser: one self-contained HTML file (inline SVG,
// no script, nothing fetched from anywhere) with the temperature, the rain and the wind.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "weather/weather_chart.hpp"

namespace orvane {

// The whole page for `city` (any text: it is escaped).
std::string weather_chart_page(std::string_view city, std::span<const ChartPoint> points);

// Text made safe inside an HTML element or attribute.
std::string html_escaped(std::string_view text);

}  // namespace orvane
