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
};

struct Weather {
  std::string description{};
  // The description is already a French label with its emoji: services that send a condition
  // code get their label from the code table, and the reports show it as it is.
  bool is_label = false;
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
  std::optional<double> rain{};  // mm of rain and snow over the step, when the service says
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

}  // namespace orvane
