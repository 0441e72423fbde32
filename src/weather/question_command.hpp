// The command loop's rows for weather questions: early in the forgiving mode, so that "y a-t-il
// du vent" or "à quelle heure se lève le soleil" reach them before the calculator and the clock;
// in the default mode only for the lines that would otherwise end in the search offer.
#pragma once

#include "session/command_row.hpp"
#include "weather/weather_question.hpp"

namespace orvane {

bool holds_weather_question(const Session& session);
// Fetches the current weather or the forecast of the question's city (or the default city)
// and shows the answer in one line, spoken when voice help is on; failures as the reports show them.
[[nodiscard]] asio::awaitable<TurnResult> answer_weather_question(Session& session);

// The answer to a question whose city is set: one request, one sentence, or the failure as the
// reports show it.
asio::awaitable<void> answer_question(Session& session, WeatherQuestion question);

inline constexpr CommandRow WEATHER_QUESTION_ROW{never, answer_weather_question, holds_weather_question};
inline constexpr CommandRow UNCLAIMED_WEATHER_QUESTION_ROW{holds_weather_question, answer_weather_question, never};

}  // namespace orvane
