// Asking the weather service: request addresses, one fetch, and what a report gets back.
#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "platform/http.hpp"
#include "session/services.hpp"
#include "weather/weather_response.hpp"

namespace orvane {

// The service address (a setting), the endpoint, then q, appid, units [and lang], in that order.
// The city and the key are percent-encoded as query values, so "&", "#", "+", "=" or "%" in a
// city stay part of the city and can never cut the key off the request.
std::string current_weather_url(std::string_view server, std::string_view city, std::string_view key);
std::string forecast_url(std::string_view server, std::string_view city, std::string_view key);

struct RequestLimits {
  std::chrono::milliseconds connect{std::chrono::seconds(10)};
  std::chrono::milliseconds total{std::chrono::seconds(30)};
};

// One GET on a worker thread. Reaching a time limit, even with the body on its way, is a
// request failure; other failures while reading the body stay in `body_failure`.
asio::awaitable<HttpResult> fetch_weather_response(Services& services, std::string address, RequestLimits limits = {});

// How a weather request went wrong, in the order the reports check.
enum class WeatherFailureKind {
  connection,  // no connection to the host (name, TCP or TLS)
  request,     // any other failure without a response, a time limit included
  status,      // a status outside 200 to 299; the body is not looked at
  decoding,    // the body could not be read or decoded
};

struct WeatherFailure {
  WeatherFailureKind kind = WeatherFailureKind::request;
  long status = 0;         // for `status`
  std::string detail{};    // for `request` and `decoding`; never contains the key
};

struct WeatherQuery {
  std::string server{};
  std::string city{};
  std::string key{};
  RequestLimits limits{};
};

asio::awaitable<std::expected<WeatherResponse, WeatherFailure>> fetch_current_weather(Services& services,
                                                                                     WeatherQuery query);
asio::awaitable<std::expected<ForecastResponse, WeatherFailure>> fetch_forecast(Services& services,
                                                                               WeatherQuery query);

}  // namespace orvane
