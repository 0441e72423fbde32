// The command loop's two weather checks: a forecast request, then a current-weather request.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <string>

#include "session/session.hpp"
#include "weather/request_recognition.hpp"

namespace orvane {

bool is_forecast_command(const Session& session);
// Finds the city, then runs the detailed or the multi-day forecast; the loop always goes on.
[[nodiscard]] asio::awaitable<std::expected<Turn, Failure>> run_forecast_command(Session& session);
// The multi-day or detailed report for the city (the line decides which), or the missing-city
// line when the city is empty.
asio::awaitable<void> show_forecast_for(Session& session, std::string city, DayCount day_count);

bool is_current_weather_command(const Session& session);
[[nodiscard]] asio::awaitable<std::expected<Turn, Failure>> run_current_weather_command(Session& session);

}  // namespace orvane
