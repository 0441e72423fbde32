// The command loop's two weather rows: a forecast request, then a current-weather request.
#pragma once

#include <string>

#include "session/command_row.hpp"
#include "weather/request_recognition.hpp"

namespace orvane {

// The default city, said in one line so that the user knows which city the answer is about;
// empty, and nothing said, when there is none.
std::string said_default_city(Session& session);

bool is_forecast_command(const Session& session);
// Finds the city, then runs the detailed or the multi-day forecast; the loop always goes on.
[[nodiscard]] asio::awaitable<TurnResult> run_forecast_command(Session& session);
// The multi-day or detailed report for the city (the line decides which), or the missing-city
// line when the city is empty.
asio::awaitable<void> show_forecast_for(Session& session, std::string city, DayCount day_count);

// The forgiving mode: the everyday phrasings, the city after "à", "de" or "pour", and the
// default city, said in one line, when the request names none.
bool holds_forgiving_forecast(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_forgiving_forecast(Session& session);

inline constexpr CommandRow FORECAST_ROW{is_forecast_command, run_forecast_command, holds_forgiving_forecast,
                                         run_forgiving_forecast};

bool is_current_weather_command(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_current_weather_command(Session& session);
bool holds_forgiving_current_weather(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_forgiving_current_weather(Session& session);

inline constexpr CommandRow CURRENT_WEATHER_ROW{is_current_weather_command, run_current_weather_command,
                                                holds_forgiving_current_weather, run_forgiving_current_weather};

}  // namespace orvane
