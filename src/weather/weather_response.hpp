// The weather service's answers as records, and their strict decoding.
#pragma once

#include <cstdint>
#include <expected>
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
  std::optional<double> gust{};  // absent when the service does not give it
};

struct Weather {
  std::string description{};
  // The description is already a French label with its emoji: services that send a condition
  // code get their label from the code table, and the reports show it as it is.
  bool is_label = false;
};

// What the short answers read besides the reports' members; each is absent when the service
// does not give it. Rain and snow are in mm over the last hour (current) or the 3 hours from the
// entry's time (forecast); the cloud cover in %.
struct Sky {
  std::optional<std::uint64_t> clouds{};
  std::optional<double> rain{};
  std::optional<double> snow{};
  std::optional<double> uv_index{};
};

// The current-weather answer.
struct WeatherResponse {
  Main main{};
  std::vector<Weather> weather{};
  std::string name{};
  Wind wind{};
  Sky sky{};
};

// When the sun rises and sets on one day, in the city's local time.
struct SunTimes {
  std::string date{};     // "YYYY-MM-DD"
  std::string sunrise{};  // "HH:MM"
  std::string sunset{};   // "HH:MM"
};

struct City {
  std::string name{};
  // Seconds to add to the entries' times for the city's local time, when they are in UTC.
  std::optional<std::int64_t> timezone{};
  std::vector<SunTimes> sun{};  // the days the service gives, often only today
};

struct ForecastEntry {
  std::string dt_txt{};  // "YYYY-MM-DD HH:MM:SS", UTC unless the city has no `timezone`
  Main main{};
  std::vector<Weather> weather{};
  Wind wind{};
  Sky sky{};
};

// The 5-day forecast in 3-hour steps, entries in the service's order.
struct ForecastResponse {
  std::vector<ForecastEntry> list{};
  City city{};
};

// Members we do not keep are ignored; listed ones are required (but `feels_like` and the
// optional members the short answers read), typed exactly and never given twice; a record may
// also be an array of its required members in order.
// The failure text names the record ("struct Main"...) and the member at fault.
[[nodiscard]] std::expected<WeatherResponse, std::string> decode_weather_response(std::string_view body);
[[nodiscard]] std::expected<ForecastResponse, std::string> decode_forecast_response(std::string_view body);

}  // namespace orvane
