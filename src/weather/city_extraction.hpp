// Finding the city in a weather request. Neither rule capitalises it or falls back to a default.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Forecasts: the last word that is not a filler word or a number, edge punctuation removed.
std::string extract_forecast_city(std::string_view line);
// Current weather: what is left once the known request phrases are deleted; may be several words.
std::string extract_current_weather_city(std::string_view line);

}  // namespace orvane
