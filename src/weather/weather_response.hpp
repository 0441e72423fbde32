// The weather service's answers as records, their strict decoding, and the views of a forecast
// that both forecast reports share.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Units are metric: °C, m/s, hPa, %.
struct Main {
  double temp = 0;
  std::uint64_t humidity = 0;
  std::uint64_t pressure = 0;
  std::optional<double> feels_like{};  // absent when missing or null
};

struct Wind {
  double speed = 0;
  std::uint16_t deg = 0;
};

struct Weather {
  std::string description{};
};

// The current-weather answer.
struct WeatherResponse {
  Main main{};
  std::vector<Weather> weather{};
  std::string name{};
  Wind wind{};
};

struct City {
  std::string name{};
};

struct ForecastEntry {
  std::string dt_txt{};  // "YYYY-MM-DD HH:MM:SS", UTC
  Main main{};
  std::vector<Weather> weather{};
  Wind wind{};
};

// The 5-day forecast in 3-hour steps, entries in the service's order.
struct ForecastResponse {
  std::vector<ForecastEntry> list{};
  City city{};
};

// Members we do not keep are ignored; listed ones are required (but `feels_like`), typed
// exactly and never given twice; a record may also be an array of its members in order.
// The failure text names the record ("struct Main"...) and the member at fault.
[[nodiscard]] std::expected<WeatherResponse, std::string> decode_weather_response(std::string_view body);
[[nodiscard]] std::expected<ForecastResponse, std::string> decode_forecast_response(std::string_view body);

// The first 10 characters of `dt_txt`, or nothing when it is shorter.
std::optional<std::string_view> forecast_date(const ForecastEntry& entry);
// The 5 characters of `dt_txt` from the twelfth on (HH:MM), or nothing when it is too short.
std::optional<std::string_view> forecast_time(const ForecastEntry& entry);

struct TemperatureRange {
  double lowest = 0;
  double highest = 0;
};

using DayRanges = std::map<std::string, TemperatureRange, std::less<>>;
// Lowest and highest `temp` of each date; entries without a date are left out.
DayRanges day_temperature_ranges(const ForecastResponse& forecast);

enum class NeedsTime { no, yes };
// The forecast without the entries a report cannot show: those without a date (or without a
// time, when the report shows it) and those without a condition.
ForecastResponse showable_forecast(ForecastResponse forecast, NeedsTime needs_time);

}  // namespace orvane
