// Every weather decoder of both services on arbitrary bytes, and what the reports make of whatever they accept.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "weather/detailed_forecast_report.hpp"
#include "weather/forecast_report.hpp"
#include "weather/forecast_views.hpp"
#include "weather/open_meteo_client.hpp"
#include "weather/weather_response.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  (void)orvane::decode_weather_response(body);
  (void)orvane::decode_geocoding_response(body);
  const orvane::KnownPlace place{.name = "Pau", .latitude = 43.3, .longitude = -0.37, .time_zone = "Europe/Paris"};
  (void)orvane::decode_open_meteo_current(body, place);
  auto forecast = orvane::decode_forecast_response(body);
  if (!forecast) forecast = orvane::decode_open_meteo_forecast(body, place);
  if (!forecast) return 0;
  (void)orvane::day_temperature_ranges(*forecast);
  for (const auto& entry : forecast->list) {
    (void)orvane::forecast_date(entry);
    (void)orvane::forecast_time(entry);
  }
  for (const unsigned days : {3u, 5u}) {
    (void)orvane::render_forecast(orvane::showable_forecast(*forecast, orvane::NeedsTime::no), days, true);
    (void)orvane::render_detailed_forecast(orvane::showable_forecast(*forecast, orvane::NeedsTime::yes), days, "✨",
                                           "Vedidi", false);
  }
  return 0;
}
