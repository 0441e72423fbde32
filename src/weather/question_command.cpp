// Answering a weather question: the city, one request, one sentence.
#include "weather/question_command.hpp"

#include <ostream>

#include "session/palette.hpp"
#include "session/speak.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/question_answer.hpp"
#include "weather/weather_answer.hpp"
#include "weather/weather_client.hpp"
#include "weather/weather_question.hpp"

namespace orvane {
namespace {

void show_answer(Session& session, const std::string& answer) {
  show_reply(session, Style{.rgb = palette::WEATHER}, fresh_reply_frame(session, " " + answer));
  speak(session, spoken_answer(answer));
}

}  // namespace

bool holds_weather_question(const Session& session) {
  return read_weather_question(session.lowered_line).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> answer_weather_question(Session& session) {
  const std::optional<WeatherQuestion> question = read_weather_question(session.lowered_line);
  if (!question) co_return Turn::next;
  // The answer names the city, so the conversation's city or the default one needs no line of its own.
  std::string city = question->city;
  if (city.empty()) city = session.conversation.city;
  if (city.empty()) city = session.settings.default_city;
  if (city.empty()) {
    session.line_failed = true;
    session.services.out << paint(session.services.colour, palette::TROUBLE,
                                  "Ville introuvable dans la question. Exemple : « fait-il froid à Lyon ? »")
                         << '\n';
    co_return Turn::next;
  }
  // Built apart: a temporary inside a co_await expression is not safe with every compiler we use.
  WeatherPlan plan{.city = std::move(city), .kind = WeatherAnswerKind::question, .question = session.lowered_line};
  co_await show_weather_plan(session, std::move(plan));
  co_return Turn::next;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> answer_question(Session& session, WeatherQuestion question) {
  const std::string city = question.city;
  // Built apart: a temporary inside a co_await expression is not safe with every compiler we use.
  WeatherQuery query = weather_query(session, city);
  if (answer_source(question) == AnswerSource::current_weather) {
    const auto current = co_await fetch_current_weather(session.services, std::move(query));
    if (!current) {
      show_weather_failure(session, current.error(), city);
      co_return;
    }
    show_answer(session, answer_from_current(question, *current));
    co_return;
  }
  const auto forecast = co_await fetch_forecast(session.services, std::move(query));
  if (!forecast) {
    show_weather_failure(session, forecast.error(), city);
    co_return;
  }
  show_answer(session, answer_from_forecast(question, *forecast, session.services.local_time()));
}

}  // namespace orvane
