// The command loop's two weather checks: a forecast request, then a current-weather request.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>

#include "session/session.hpp"

namespace orvane {

bool is_forecast_command(const Session& session);
// Finds the city, then runs the detailed or the multi-day forecast; the loop always goes on.
[[nodiscard]] asio::awaitable<std::expected<Turn, Failure>> run_forecast_command(Session& session);

bool is_current_weather_command(const Session& session);
[[nodiscard]] asio::awaitable<std::expected<Turn, Failure>> run_current_weather_command(Session& session);

}  // namespace orvane
