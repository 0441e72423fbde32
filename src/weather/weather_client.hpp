// Asking the weather service: request addresses, one fetch, and what a report gets back.
#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/http.hpp"
#include "config/settings.hpp"
#include "session/services.hpp"
#include "session/session.hpp"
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
  // A real answer holds tens of kilobytes; a body past this, once decompressed, is no weather
  // answer, and reading it whole could take all the memory the session has.
  std::uint64_t body_bytes = 4 * 1024 * 1024;
};

// What the default configuration file holds in place of a key.
inline constexpr std::string_view PLACEHOLDER_API_KEY = "000000000000000";
// Startup's warning when there is no real key; the weather commands answer with it too.
inline constexpr std::string_view NO_REAL_API_KEY_WARNING =
    "Aucune vraie clé API renseignée. La météo ne sera pas affichée.";

// False for an empty key and for the placeholder: no weather request is sent with them.
bool is_real_api_key(std::string_view key);

// One GET on a worker thread. Reaching a time limit, even with the body on its way, is a
// request failure; other failures while reading the body stay in `body_failure`, which
// `usable_body` reports as request failures too.
[[nodiscard]] asio::awaitable<HttpResult> fetch_weather_response(Services& services, std::string address,
                                                                 RequestLimits limits);

// How a weather request went wrong, in the order the reports check.
enum class WeatherFailureKind {
  no_key,      // no real key: nothing was sent
  connection,  // no connection to the host (name, TCP or TLS)
  request,     // any other failure of the exchange: no response, a time limit, or a body that
               // broke on its way (cut short, badly framed, falsely encoded, too large)
  status,      // a status outside 200 to 299; the body is not read (401: the key was refused)
  decoding,    // the body arrived whole but could not be decoded
};

struct WeatherFailure {
  WeatherFailureKind kind = WeatherFailureKind::request;
  long status = 0;         // for `status`
  // For `request` and `decoding`; for `status`, a reason in French when the status was a
  // success (the city was not found); never contains the key, safe to print.
  std::string detail{};
};

// Where the cities the keyless service located are kept, by lower-cased city.
using KnownPlaces = std::map<std::string, KnownPlace, std::less<>>;

struct WeatherQuery {
  std::string server{};
  std::string city{};
  std::string key{};
  RequestLimits limits{};
  WeatherService service = WeatherService::openweathermap;
  std::string geocoding_server{};  // the keyless service only; `server` is its forecast server
  KnownPlaces* known_places = nullptr;
};

// The query of a report for `city`, with the session's service and servers.
WeatherQuery weather_query(Session& session, std::string city);

// The body of a successful answer, or why it cannot be used.
std::expected<std::string, WeatherFailure> usable_body(HttpResult&& result, std::string_view key);
// A decoding failure as a weather failure.
WeatherFailure decoding_failure(std::string_view detail, std::string_view key);

// The texts of the answers (names, descriptions, time stamps) and of the failures come back with
// their control characters escaped: they are printed as they are.
[[nodiscard]] asio::awaitable<std::expected<WeatherResponse, WeatherFailure>> fetch_current_weather(Services& services,
                                                                                     WeatherQuery query);
[[nodiscard]] asio::awaitable<std::expected<ForecastResponse, WeatherFailure>> fetch_forecast(Services& services,
                                                                               WeatherQuery query);

}  // namespace orvane
