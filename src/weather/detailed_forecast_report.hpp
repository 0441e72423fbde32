// The detailed forecast: every 3-hour entry of the first 3 or 5 dates.
#pragma once

#include <asio/awaitable.hpp>

#include <string>
#include <string_view>

#include "session/session.hpp"
#include "weather/request_recognition.hpp"
#include "weather/weather_response.hpp"

namespace orvane {

// As the multi-day forecast, with a header per date that carries the assistant's name.
asio::awaitable<void> show_detailed_forecast(Session& session, std::string city, unsigned days);

// Everything the report prints for a decoded answer; `mark` goes around the assistant's name.
std::string render_detailed_forecast(const ForecastResponse& forecast, unsigned days, std::string_view mark,
                                     std::string_view assistant_name, bool colour);

}  // namespace orvane
