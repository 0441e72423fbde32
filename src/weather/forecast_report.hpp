// The multi-day forecast: one line per date, for 3 or 5 dates.
#pragma once

#include <asio/awaitable.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/session.hpp"
#include "platform/clock.hpp"
#include "weather/request_recognition.hpp"
#include "weather/weather_question.hpp"
#include "weather/weather_response.hpp"

namespace orvane {

// The first `days` dates. A failure is shown as the current weather report shows it and the
// assistant goes on.
asio::awaitable<void> show_forecast(Session& session, std::string city, unsigned days);

// The forecast for one of the forecast reports, or nothing once its failure has been shown.
asio::awaitable<std::optional<ForecastResponse>> fetch_forecast_for_report(Session& session, std::string city);

// Everything the report prints for a decoded answer; `when` ("demain") follows the city in the
// title when a day was asked.
std::string render_forecast(const ForecastResponse& forecast, unsigned days, bool colour, std::string_view when = {});

// The report for some days only ("et demain ?", "et ce week-end ?": Saturday then Sunday), which
// `now`, the user's local time, places; one line when the forecast does not reach them.
std::string render_forecast_on(const ForecastResponse& forecast, std::span<const QuestionDay> days, const LocalTime& now,
                               bool colour);
asio::awaitable<void> show_forecast_on(Session& session, std::string city, std::vector<QuestionDay> days);

}  // namespace orvane
