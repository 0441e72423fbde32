// The weather service client: addresses, the exchange, and sorting its outcome for the reports.
#include "weather/weather_client.hpp"

#include <fmt/format.h>

#include "base/try.hpp"
#include "net/http_texts.hpp"
#include "net/url.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"
#include "weather/open_meteo_client.hpp"

namespace orvane {
namespace {

// Both paths are appended to the configured server after its trailing slashes are removed.
constexpr std::string_view CURRENT_WEATHER_PATH = "/data/2.5/weather";
constexpr std::string_view FORECAST_PATH = "/data/2.5/forecast";

// Shorter keys would blot out ordinary words of a message; the address itself is redacted anyway.
constexpr std::size_t SHORTEST_SCRUBBED_KEY = 8;

// Builds, for server "S/", city "Lyon" and key "K", the address
// "S/data/2.5/weather?q=Lyon&appid=K&units=metric". The city and key are percent-encoded. `extra`
// is added verbatim, so it must begin with "&".
std::string weather_url(std::string_view server, std::string_view path, std::string_view city, std::string_view key,
                        std::string_view extra) {
  while (server.ends_with('/')) server.remove_suffix(1);
  return fmt::format("{}{}?q={}&appid={}&units=metric{}", server, path, percent_encode(city), percent_encode(key),
                     extra);
}

// A belt to the braces of address redaction: whatever a failure text quotes, the key goes.
std::string without_key(std::string text, std::string_view key) {
  // Keys shorter than 8 characters, including an empty one, are left unscrubbed. This also keeps
  // replace_all from ever being given an empty pattern.
  if (key.size() < SHORTEST_SCRUBBED_KEY) return text;
  return replace_all(text, key, "<clé masquée>");
}

// A transport failure has no HTTP answer, hence status 0. The diagnostic is made printable and
// then stripped of the key.
WeatherFailure failure_of(const TransportFailure& failure, std::string_view key) {
  return WeatherFailure{.kind = failure.is_connection_failure ? WeatherFailureKind::connection
                                                              : WeatherFailureKind::request,
                        .status = 0,
                        .detail = without_key(printable_text(failure.diagnostic), key)};
}

}  // namespace

// Checks in order: transport failure, a status outside 200–299 (reported with its status and no
// detail, since the body of a refusal is not kept), and then a body that broke in transfer. Only a
// whole 2xx body is returned.
std::expected<std::string, WeatherFailure> usable_body(HttpResult&& result, std::string_view key) {
  if (!result) return std::unexpected(failure_of(result.error(), key));
  if (result->status < 200 || result->status > 299)
    return std::unexpected(WeatherFailure{.kind = WeatherFailureKind::status, .status = result->status, .detail = {}});
  // The transfer broke, not the text: the body never arrived whole, so there is nothing to decode.
  if (result->body_failure) {
    return std::unexpected(WeatherFailure{.kind = WeatherFailureKind::request,
                                          .status = result->status,
                                          .detail = without_key(printable_text(*result->body_failure), key)});
  }
  return std::move(result->body);
}

// Decoding failures carry status 0 and the decoder's text, made printable and stripped of the key.
WeatherFailure decoding_failure(std::string_view detail, std::string_view key) {
  return WeatherFailure{
      .kind = WeatherFailureKind::decoding, .status = 0, .detail = without_key(printable_text(detail), key)};
}

namespace {

// Turns a decoder's plain string error into a decoding WeatherFailure, and passes the record
// through unchanged on success.
template <typename Record>
std::expected<Record, WeatherFailure> decoded(std::expected<Record, std::string>&& record, std::string_view key) {
  if (!record) return std::unexpected(decoding_failure(record.error(), key));
  return std::move(*record);
}

// A hostile or broken service must not be able to drive the terminal through its texts.
void make_printable(std::vector<Weather>& conditions) {
  for (Weather& condition : conditions) condition.description = printable_text(condition.description);
}

// Cleans the city name and each condition's description: the service's texts that this client
// passes on for display.
WeatherResponse printable(WeatherResponse response) {
  response.name = printable_text(response.name);
  make_printable(response.weather);
  return response;
}

// dt_txt is cleaned as well, because the step's date text reaches the reports and the chart.
ForecastResponse printable(ForecastResponse forecast) {
  forecast.city.name = printable_text(forecast.city.name);
  for (ForecastEntry& entry : forecast.list) {
    entry.dt_txt = printable_text(entry.dt_txt);
    make_printable(entry.weather);
  }
  return forecast;
}

// Returned before any request is made, so a missing key costs no network exchange.
std::unexpected<WeatherFailure> no_key() {
  return std::unexpected(WeatherFailure{.kind = WeatherFailureKind::no_key, .status = 0, .detail = {}});
}

}  // namespace

// Open-Meteo gets its own server and an empty key; the other service gets weather_server and the
// configured api_key. The query holds a pointer to the session's known places, so it must not
// outlive the session.
WeatherQuery weather_query(Session& session, std::string city) {
  const Settings& settings = session.settings;
  const bool keyless = settings.weather_service == WeatherService::open_meteo;
  return WeatherQuery{.server = keyless ? settings.open_meteo_server : settings.weather_server,
                      .city = std::move(city),
                      .key = keyless ? std::string() : settings.api_key,
                      .limits = {},
                      .service = settings.weather_service,
                      .geocoding_server = settings.geocoding_server,
                      .known_places = &session.known_places};
}

// An empty key and the placeholder key both count as no key at all.
bool is_real_api_key(std::string_view key) { return !key.empty() && key != PLACEHOLDER_API_KEY; }

std::string current_weather_url(std::string_view server, std::string_view city, std::string_view key) {
  return weather_url(server, CURRENT_WEATHER_PATH, city, key, "");
}

std::string forecast_url(std::string_view server, std::string_view city, std::string_view key) {
  return weather_url(server, FORECAST_PATH, city, key, "&lang=fr");
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<HttpResult> fetch_weather_response(Services& services, std::string address, RequestLimits limits) {
  // An address that normalize_url refuses never reaches the network. Its message quotes the
  // address only through redact_url, because the address carries the key.
  const auto normalized = normalize_url(address);
  if (!normalized) {
    co_return std::unexpected(TransportFailure{
        .is_connection_failure = false,
        .diagnostic = fmt::format("adresse refusée, {} ({})", normalized.error(), redact_url(address))});
  }
  // Low-speed cutoff is off (0 bytes), and at most 10 redirects are followed.
  HttpRequest request{.method = HttpMethod::get,
                      .url = *normalized,
                      .headers = {},
                      .connect_timeout = limits.connect,
                      .total_timeout = limits.total,
                      .low_speed_bytes = 0,
                      .low_speed_time = {},
                      .max_redirects = 10,
                      // A refusal's body is never shown: its status is all the reports need.
                      .body_need = BodyNeed::success_only,
                      .max_body_bytes = limits.body_bytes,
                      .body_sink = {}};
  // The wait indicator is finished as soon as the exchange ends, before its outcome is examined.
  WaitIndicator waiting = indicate_wait(services, "Connexion au service météo…");
  HttpResult result = co_await services.http(std::move(request));
  waiting.finish();
  // A 2xx answer whose body was cut off by the timeout becomes a non-connection transport failure.
  // usable_body then reports it as a request failure with status 0 and the body failure's text.
  if (result && result->timed_out && result->body_failure && is_success_status(result->status))
    co_return std::unexpected(TransportFailure{.is_connection_failure = false, .diagnostic = *result->body_failure});
  co_return result;
}

namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<WeatherResponse, WeatherFailure>> fetch_keyed_current(Services& services,
                                                                                   WeatherQuery query) {
  // The key is checked before the address is built, so no address ever holds a placeholder key.
  if (!is_real_api_key(query.key)) co_return no_key();
  std::string address = current_weather_url(query.server, query.city, query.key);
  HttpResult result = co_await fetch_weather_response(services, std::move(address), query.limits);
  CO_TRY_LET(body, usable_body(std::move(result), query.key));
  CO_TRY_LET(answer, decoded(decode_weather_response(body), query.key));
  // Texts are cleaned only after decoding succeeds, so a failure returns no half-cleaned record.
  co_return printable(std::move(answer));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<ForecastResponse, WeatherFailure>> fetch_keyed_forecast(Services& services,
                                                                                     WeatherQuery query) {
  if (!is_real_api_key(query.key)) co_return no_key();
  std::string address = forecast_url(query.server, query.city, query.key);
  HttpResult result = co_await fetch_weather_response(services, std::move(address), query.limits);
  CO_TRY_LET(body, usable_body(std::move(result), query.key));
  CO_TRY_LET(answer, decoded(decode_forecast_response(body), query.key));
  co_return printable(std::move(answer));
}

}  // namespace

// Plain functions, not coroutines: each hands back the chosen service's own request, so there is
// no extra frame between the caller and the request.
asio::awaitable<std::expected<WeatherResponse, WeatherFailure>> fetch_current_weather(Services& services,
                                                                                     WeatherQuery query) {
  if (query.service == WeatherService::open_meteo) return fetch_open_meteo_current(services, std::move(query));
  return fetch_keyed_current(services, std::move(query));
}

asio::awaitable<std::expected<ForecastResponse, WeatherFailure>> fetch_forecast(Services& services,
                                                                               WeatherQuery query) {
  // Every service other than Open-Meteo takes the keyed path, which answers no_key without a real
  // key.
  if (query.service == WeatherService::open_meteo) return fetch_open_meteo_forecast(services, std::move(query));
  return fetch_keyed_forecast(services, std::move(query));
}

}  // namespace orvane
