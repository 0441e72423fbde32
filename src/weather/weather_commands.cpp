// Weather requests as the command loop sees them.
#include "weather/weather_commands.hpp"

#include <ostream>

#include "session/palette.hpp"
#include "weather/city_extraction.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/detailed_forecast_report.hpp"
#include "weather/forecast_report.hpp"
#include "weather/forgiving_request.hpp"
#include "weather/request_recognition.hpp"
#include "weather/weather_answer.hpp"

namespace orvane {
namespace {

// The cities the request names, or the default one.
std::vector<std::string> cities_or_default(Session& session) {
  std::vector<std::string> cities = extract_forgiving_cities(session.lowered_line);
  if (!cities.empty()) return cities;
  std::string city = said_default_city(session);
  if (city.empty()) return {};
  return {city};
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_current_weather_for(Session& session, std::string city) {
  // An empty city goes to the report as it always did: the service answers for it.
  if (city.empty()) {
    co_await show_current_weather(session, std::move(city));
    co_return;
  }
  // Built apart: a temporary inside a co_await expression is not safe with every compiler we use.
  WeatherPlan plan{.city = std::move(city), .kind = WeatherAnswerKind::current};
  co_await show_weather_plan(session, std::move(plan));
}

}  // namespace

std::string said_default_city(Session& session) {
  const std::string& default_city = session.settings.default_city;
  if (default_city.empty()) return default_city;
  show_reply(session, Style{.rgb = palette::SECONDARY},
             reply_frame(session, " Aucune ville précisée : météo pour la ville par défaut, " +
                                      session.settings.default_city_written + "."));
  return default_city;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_forecast_for(Session& session, std::string city, DayCount day_count) {
  if (city.empty()) {
    session.line_failed = true;
    session.services.out << paint(session.services.colour, palette::TROUBLE,
                                  "Ville introuvable dans la requête. Exemple: « météo sur 5 jours Pau »")
                         << '\n';
    co_return;
  }
  const WeatherAnswerKind kind = is_detailed_forecast_request(session.lowered_line) ? WeatherAnswerKind::detailed
                                                                                    : WeatherAnswerKind::forecast;
  WeatherPlan plan{.city = std::move(city), .kind = kind, .days = day_count(session.lowered_line)};
  co_await show_weather_plan(session, std::move(plan));
}

bool is_forecast_command(const Session& session) { return is_forecast_request(session.lowered_line); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forecast_command(Session& session) {
  std::string city = extract_forecast_city(session.lowered_line);
  co_await show_forecast_for(session, std::move(city), forecast_day_count);
  co_return Turn::next;
}

bool is_current_weather_command(const Session& session) { return is_current_weather_request(session.lowered_line); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_current_weather_command(Session& session) {
  std::string city = extract_current_weather_city(session.lowered_line);
  co_await show_current_weather_for(session, std::move(city));
  co_return Turn::next;
}

bool holds_forgiving_forecast(const Session& session) { return is_forgiving_forecast_request(session.lowered_line); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_forecast(Session& session) {
  // "prévisions à Lyon et à Paris": one report after the other, in the order asked.
  std::vector<std::string> cities = cities_or_default(session);
  for (std::string& city : cities) co_await show_forecast_for(session, std::move(city), forgiving_day_count);
  co_return Turn::next;
}

bool holds_forgiving_current_weather(const Session& session) {
  return is_forgiving_current_weather_request(session.lowered_line);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_current_weather(Session& session) {
  std::vector<std::string> cities = cities_or_default(session);
  for (std::string& city : cities) co_await show_current_weather_for(session, std::move(city));
  co_return Turn::next;
}

}  // namespace orvane
