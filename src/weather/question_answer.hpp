// The one- or two-sentence answers to weather questions, made from the same answers the reports
// read: the current weather for "now", the forecast for a day and for the sun's times.
#pragma once

#include <string>

#include "platform/clock.hpp"
#include "weather/weather_question.hpp"
#include "weather/weather_response.hpp"

namespace orvane {

enum class AnswerSource { current_weather, forecast };

// "demain", "après-demain", "lundi"...; "aujourd'hui" for today; empty for now.
std::string_view day_word(const QuestionDay& day);
// How many days after today's date (`now`, the user's local time) the day is: 0 to 6.
int days_ahead(const QuestionDay& day, const LocalTime& now);
// Its date as the forecasts write it: "2026-12-17".
std::string date_of_day(const QuestionDay& day, const LocalTime& now);

// Which of the two answers the question needs.
AnswerSource answer_source(const WeatherQuestion& question);

// The sentence for the current weather; the city is named as the service names it.
std::string answer_from_current(const WeatherQuestion& question, const WeatherResponse& current);
// The sentence for the question's day, which `now` (the user's local time) places; the entries
// of that day are read in the city's local time.
std::string answer_from_forecast(const WeatherQuestion& question, const ForecastResponse& forecast,
                                 const LocalTime& now);

// The sentence as the voice says it: units in words.
std::string spoken_answer(std::string_view answer);

}  // namespace orvane
