// The keyless weather service: a city is first located by the geocoding search (in French, one
// result, kept for the session), then its weather is asked at its coordinates in its own time
// zone. Its answers become the same records the reports read for the other service.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "session/services.hpp"
#include "weather/weather_client.hpp"
#include "weather/weather_response.hpp"

namespace orvane {

// The reason shown when the search answers without any place.
inline constexpr std::string_view NO_SUCH_PLACE = "aucun lieu de ce nom n’est connu du service de géocodage";

std::string geocoding_url(std::string_view server, std::string_view city);
std::string open_meteo_current_url(std::string_view server, const KnownPlace& place);
std::string open_meteo_forecast_url(std::string_view server, const KnownPlace& place);

// The first place found, or nothing when the search found none. The name is printable.
[[nodiscard]] std::expected<std::optional<KnownPlace>, std::string> decode_geocoding_response(std::string_view body);
// The answers at the place's coordinates; the city's name is the place's. The forecast keeps
// the hours 00:00, 03:00 ... of the city's local time.
[[nodiscard]] std::expected<WeatherResponse, std::string> decode_open_meteo_current(std::string_view body,
                                                                                    const KnownPlace& place);
[[nodiscard]] std::expected<ForecastResponse, std::string> decode_open_meteo_forecast(std::string_view body,
                                                                                      const KnownPlace& place);

[[nodiscard]] asio::awaitable<std::expected<WeatherResponse, WeatherFailure>> fetch_open_meteo_current(
    Services& services, WeatherQuery query);
[[nodiscard]] asio::awaitable<std::expected<ForecastResponse, WeatherFailure>> fetch_open_meteo_forecast(
    Services& services, WeatherQuery query);

}  // namespace orvane
