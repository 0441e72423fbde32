// The detailed forecast report.
#include "weather/detailed_forecast_report.hpp"

#include <algorithm>
#include <ostream>
#include <vector>

#include "session/palette.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/description_translation.hpp"
#include "weather/forecast_report.hpp"
#include "weather/forecast_views.hpp"
#include "weather/weather_client.hpp"
#include "weather/weather_numbers.hpp"

namespace orvane {
namespace {

constexpr Style DATE_HEADER{.rgb = palette::SECONDARY, .basic = {}, .bold = true};
constexpr Style DATE_LINE{.rgb = palette::QUIET_TEXT, .basic = {}, .bold = true};
constexpr double KILOMETRES_PER_HOUR_IN_A_METRE_PER_SECOND = 3.6;

}  // namespace

std::string render_detailed_forecast(const ForecastResponse& forecast, unsigned days, std::string_view mark,
                                     std::string_view assistant_name, bool colour) {
  std::string out = "\n";
  out += paint(colour, palette::WEATHER, " Prévisions détaillées pour " + forecast.city.name + " :\n ");
  out += '\n';

  const DayRanges ranges = day_temperature_ranges(forecast);
  unsigned dates_shown = 0;
  std::string_view current_date;
  std::vector<std::string_view> shown;
  for (const ForecastEntry& entry : forecast.list) {
    const std::string_view date = forecast_date(entry).value_or("");
    const std::string_view time = forecast_time(entry).value_or("");
    if (date != current_date) {
      if (dates_shown == days) break;
      current_date = date;
      // A date that comes back after another one gets no second header.
      if (std::find(shown.begin(), shown.end(), date) == shown.end()) {
        shown.push_back(date);
        ++dates_shown;
        const auto range = ranges.find(date);
        const TemperatureRange temperatures = range == ranges.end() ? TemperatureRange{} : range->second;
        out += paint(colour, DATE_HEADER,
                     "\n" + reply_frame(mark, assistant_name,
                                        "  —  min " + one_decimal(temperatures.lowest) + "°C / max " +
                                            one_decimal(temperatures.highest) + "°C"));
        out += '\n';
        out += paint(colour, DATE_LINE, "📅 " + std::string(date));
        out += '\n';
      }
    }
    const double temperature = entry.main.temp;
    const std::string label = entry.weather.empty() ? std::string()
                                                    : forecast_label(entry.weather.front());
    out += paint(colour, palette::QUIET_TEXT,
                 "  • " + std::string(time) + "  |  " + one_decimal_in_five(temperature) + "°C (ressenti " +
                     one_decimal_in_five(entry.main.feels_like.value_or(temperature)) + "°C)  |  💧" +
                     std::to_string(entry.main.humidity) + "%  |  💨" +
                     one_decimal(entry.wind.speed * KILOMETRES_PER_HOUR_IN_A_METRE_PER_SECOND) + " km/h  |  " + label);
    out += '\n';
  }
  out += '\n';
  return out;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_detailed_forecast(Session& session, std::string city, unsigned days) {
  const std::string mark = sparkle_mark(session.services);
  const auto answer = co_await fetch_forecast_for_report(session, city);
  if (!answer) co_return;
  session.services.out << render_detailed_forecast(showable_forecast(*answer, NeedsTime::yes), days, mark,
                                                   session.settings.assistant_name, session.services.colour);
}

}  // namespace orvane
