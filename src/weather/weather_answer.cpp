// Giving one weather answer and keeping it as what the conversation is about.
#include "weather/weather_answer.hpp"

#include <utility>
#include <vector>

#include "weather/current_weather_report.hpp"
#include "weather/detailed_forecast_report.hpp"
#include "weather/forecast_report.hpp"
#include "weather/question_command.hpp"
#include "weather/weather_chart_command.hpp"

namespace orvane {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_question(Session& session, const WeatherPlan& plan) {
  std::optional<WeatherQuestion> question = read_weather_question(plan.question);
  if (!question) co_return;
  question->city = plan.city;
  if (plan.days_asked.empty()) {
    co_await answer_question(session, *question);
    co_return;
  }
  // "Et ce week-end ?" after a question: one answer for Saturday, one for Sunday.
  const std::vector<QuestionDay> days = days_named(plan.days_asked);
  for (const QuestionDay& day : days) {
    question->day = day;
    co_await answer_question(session, *question);
    if (session.line_failed) co_return;
  }
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_plan(Session& session, const WeatherPlan& plan) {
  if (plan.kind == WeatherAnswerKind::question) {
    co_await show_question(session, plan);
    co_return;
  }
  // Arguments are made before the co_await: temporaries inside it are not safe with every
  // compiler we use.
  std::string city = plan.city;
  // Asked for days, any report becomes those days' forecast lines.
  std::vector<QuestionDay> days = days_named(plan.days_asked);
  if (!days.empty()) {
    co_await show_forecast_on(session, std::move(city), std::move(days));
    co_return;
  }
  switch (plan.kind) {
    case WeatherAnswerKind::current: co_await show_current_weather(session, std::move(city)); break;
    case WeatherAnswerKind::forecast: co_await show_forecast(session, std::move(city), plan.days); break;
    case WeatherAnswerKind::detailed: co_await show_detailed_forecast(session, std::move(city), plan.days); break;
    case WeatherAnswerKind::chart: co_await show_chart(session, std::move(city), plan.chart_in_browser); break;
    case WeatherAnswerKind::question: break;
  }
}

}  // namespace

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_weather_plan(Session& session, WeatherPlan plan) {
  // Whether this answer was given, apart from a failure earlier on the same line ("météo à
  // Xyzzy et à Lyon" keeps Lyon).
  const bool failed_before = std::exchange(session.line_failed, false);
  co_await show_plan(session, plan);
  if (!session.line_failed) {
    Conversation& conversation = session.conversation;
    conversation.city = plan.city;
    conversation.days_asked = plan.days_asked;
    // A day-specific answer leaves the kind of report as it was: after "et demain ?", "et sur
    // 5 jours ?" still knows which report the days came from.
    if (plan.days_asked.empty() || plan.kind == WeatherAnswerKind::question) {
      conversation.kind = plan.kind;
      conversation.days = plan.days;
      conversation.question = plan.question;
      conversation.chart_in_browser = plan.chart_in_browser;
    }
  }
  session.line_failed = session.line_failed || failed_before;
}

}  // namespace orvane
