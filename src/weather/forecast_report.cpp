// The multi-day forecast report.
#include "weather/forecast_report.hpp"

#include <algorithm>
#include <ostream>
#include <vector>

#include "net/http_texts.hpp"
#include "session/palette.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/description_translation.hpp"
#include "weather/forecast_views.hpp"
#include "weather/question_answer.hpp"
#include "weather/weather_client.hpp"
#include "weather/weather_numbers.hpp"

namespace orvane {
namespace {

constexpr Style TEMPERATURE{.rgb = palette::TEMPERATURE, .basic = {}, .bold = true};

}  // namespace

std::string render_forecast(const ForecastResponse& forecast, unsigned days, bool colour, std::string_view when) {
  std::string out = "\n";
  const std::string title = when.empty() ? forecast.city.name : forecast.city.name + ", " + std::string(when);
  out += paint(colour, palette::WEATHER, " Prévisions météo pour " + title + " :\n ");
  out += '\n';

  const DayRanges ranges = day_temperature_ranges(forecast);
  std::vector<std::string_view> shown;
  for (const ForecastEntry& entry : forecast.list) {
    const std::string_view date = forecast_date(entry).value_or("");
    if (std::find(shown.begin(), shown.end(), date) != shown.end()) continue;
    const auto range = ranges.find(date);
    if (range == ranges.end()) continue;  // only entries without a date, which are never shown
    // The line shows the first entry of its date; its min and max cover all of them.
    const std::string temperatures = one_decimal(entry.main.temp) + "°C (min " + one_decimal(range->second.lowest) +
                                     "°C / max " + one_decimal(range->second.highest) + "°C)";
    const std::string label = entry.weather.empty() ? std::string()
                                                     : forecast_label(entry.weather.front());
    out += paint(colour, palette::SECONDARY, date);
    out += " : ";
    out += paint(colour, TEMPERATURE, temperatures);
    out += ", ";
    out += paint(colour, palette::WEATHER, label);
    out += "\n\n";
    shown.push_back(date);
    if (shown.size() >= days) break;
  }
  return out;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::optional<ForecastResponse>> fetch_forecast_for_report(Session& session, std::string city) {
  // Built apart: a temporary inside a co_await expression is not safe with every compiler we use.
  WeatherQuery query = weather_query(session, city);
  auto answer = co_await fetch_forecast(session.services, std::move(query));
  if (answer) co_return std::move(*answer);
  session.line_failed = true;
  constexpr std::string_view FAILED = "Erreur lors de la récupération des prévisions : ";
  const WeatherFailure& failure = answer.error();
  if (failure.kind == WeatherFailureKind::no_key) {
    session.services.out << FAILED << NO_REAL_API_KEY_WARNING << '\n';
  } else if (failure.kind == WeatherFailureKind::status && failure.status == 401) {
    session.services.out << FAILED << "le service météo a refusé la clé API. " << key_refused_advice(session) << '\n';
    show_keyless_hint(session);
  } else if (failure.kind == WeatherFailureKind::status) {
    session.services.out << FAILED << (failure.detail.empty() ? status_text(failure.status) : failure.detail) << '\n';
  } else {
    show_weather_failure(session, failure, city);
  }
  co_return std::nullopt;
}

std::string render_forecast_on(const ForecastResponse& forecast, std::span<const QuestionDay> days, const LocalTime& now,
                               bool colour) {
  if (days.empty()) return render_forecast(forecast, 3, colour);
  std::vector<std::string> dates;
  for (const QuestionDay& day : days) dates.push_back(date_of_day(day, now));
  // "Ce week-end" on a Sunday is that Sunday alone, not the next Saturday as well.
  if (days.size() == 2 && days_ahead(days[0], now) > days_ahead(days[1], now)) dates.erase(dates.begin());
  const std::string when = days.size() == 2 ? std::string("ce week-end") : std::string(day_word(days.front()));

  ForecastResponse of_the_days = forecast;
  std::erase_if(of_the_days.list, [&dates](const ForecastEntry& entry) {
    const auto date = forecast_date(entry);
    return !date || std::find(dates.begin(), dates.end(), *date) == dates.end();
  });
  if (of_the_days.list.empty())
    return "\n " + paint(colour, palette::WEATHER,
                         "Les prévisions pour " + forecast.city.name + " ne vont pas jusqu'à " + when + ".") + "\n";
  return render_forecast(of_the_days, static_cast<unsigned>(dates.size()), colour, when);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_forecast_on(Session& session, std::string city, std::vector<QuestionDay> days) {
  const auto answer = co_await fetch_forecast_for_report(session, city);
  if (!answer) co_return;
  session.services.out << render_forecast_on(showable_forecast(*answer, NeedsTime::no), days,
                                             session.services.local_time(), session.services.colour);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_forecast(Session& session, std::string city, unsigned days) {
  const auto answer = co_await fetch_forecast_for_report(session, city);
  if (!answer) co_return;
  session.services.out << render_forecast(showable_forecast(*answer, NeedsTime::no), days, session.services.colour);
}

}  // namespace orvane
