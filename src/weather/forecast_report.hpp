// The multi-day forecast: one line per date, for 3 or 5 dates.
#pragma once

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

#include "session/session.hpp"
#include "weather/request_recognition.hpp"
#include "weather/weather_response.hpp"

namespace orvane {

// `day_count` applied to `request` says how many dates to show. A failure is shown as the
// current weather report shows it and the assistant goes on.
asio::awaitable<void> show_forecast(Session& session, std::string city, DayCount day_count, std::string request);

// The forecast for one of the forecast reports, or nothing once its failure has been shown.
asio::awaitable<std::optional<ForecastResponse>> fetch_forecast_for_report(Session& session, std::string city);

// Everything the report prints for a decoded answer.
std::string render_forecast(const ForecastResponse& forecast, unsigned days, bool colour);

}  // namespace orvane
