// Telling a weather request from the user's line, and how many days it asks for.
#pragma once

#include <string_view>

namespace orvane {

// Any case: the text is lower-cased first.
bool is_forecast_request(std::string_view text);
// Expects a lower-cased text; in practice true whenever it contains "météo".
bool is_current_weather_request(std::string_view text);
// Any case, with or without accents.
bool is_detailed_forecast_request(std::string_view text);
// 5 when the text contains "5 jours", otherwise 3.
unsigned forecast_day_count(std::string_view text);

// How the loop hands the day count over to the forecast reports.
using DayCount = unsigned (*)(std::string_view text);

}  // namespace orvane
