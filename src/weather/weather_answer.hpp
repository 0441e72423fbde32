// One weather answer for one city, whichever line asked for it: a report, a day of the forecast,
// a question or a chart. The conversation keeps the last one that was given, so that a follow-up
// ("et à Marseille ?", "et demain ?") can ask the same again.
#pragma once

#include <asio/awaitable.hpp>

#include <string>

#include "session/session.hpp"
#include "weather/weather_question.hpp"

namespace orvane {

struct WeatherPlan {
  std::string city{};  // lower-cased as asked; never empty
  WeatherAnswerKind kind = WeatherAnswerKind::current;
  unsigned days = 3;  // of a forecast or detailed report
  // The days a forecast or a question is about, as the user named them ("demain", "ce
  // week-end"); empty for a whole report, or for the question's own day.
  std::string days_asked{};
  std::string question{};  // the lower-cased question line, for `question`
  bool chart_in_browser = false;
};

// Shows the answer; once it was given (no failure shown), the conversation is about it.
asio::awaitable<void> show_weather_plan(Session& session, WeatherPlan plan);

}  // namespace orvane
