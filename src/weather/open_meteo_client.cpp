// The keyless weather service: addresses, decoding its answers into the shared records, and
// the two exchanges of a report (the second left out once the city is known).
#include "weather/open_meteo_client.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/try.hpp"
#include "net/url.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"
#include "weather/description_translation.hpp"
#include "weather/json_reader.hpp"

namespace orvane {
namespace {

// Both paths are joined to the server after trimmed_server, so a server written with or without a
// final slash gives the same address.
constexpr std::string_view SEARCH_PATH = "/v1/search";
constexpr std::string_view FORECAST_PATH = "/v1/forecast";
// Sent as the value of either `current` or `hourly`, so both answers carry the same members. The
// first six follow CONDITIONS_SHAPE after `time`, in its order; the last six follow EXTRAS_SHAPE,
// in its order.
constexpr std::string_view VARIABLES =
    "temperature_2m,relative_humidity_2m,pressure_msl,wind_speed_10m,wind_direction_10m,weather_code,"
    "apparent_temperature,wind_gusts_10m,cloud_cover,rain,snowfall,uv_index";
// Only the forecast address asks for these. read_daily pairs each sunrise and sunset with the
// `time` value at the same position.
constexpr std::string_view DAILY_VARIABLES = "sunrise,sunset";
// Five days and the rest of today; no report shows more.
constexpr unsigned FORECAST_DAYS = 6;
// Hourly values of six days are 144; anything far beyond is not an answer to our question.
constexpr std::size_t LONGEST_SERIES = 24 * 16;

// "results" is optional: an answer without it means no place was found, and decoding gives nothing
// instead of an error.
constexpr RecordShape<1> SEARCH_SHAPE{"struct GeocodingResponse", {{{"results", Presence::optional}}}};
// A place without "timezone" gets "auto" in decode_geocoding_response.
constexpr RecordShape<4> PLACE_SHAPE{
    "struct Place", {{{"name"}, {"latitude"}, {"longitude"}, {"timezone", Presence::optional}}}};
constexpr RecordShape<1> CURRENT_RESPONSE_SHAPE{"struct CurrentResponse", {{{"current"}}}};
constexpr RecordShape<1> HOURLY_RESPONSE_SHAPE{"struct HourlyResponse", {{{"hourly"}}}};
// "daily" is optional, so a forecast answer without it decodes with an empty list of sun times
// instead of failing.
constexpr RecordShape<1> DAILY_RESPONSE_SHAPE{"struct DailyResponse", {{{"daily", Presence::optional}}}};
constexpr RecordShape<3> DAILY_SHAPE{"struct Daily", {{{"time"}, {"sunrise"}, {"sunset"}}}};
// What the short answers read besides the reports' members; an answer without them still makes
// its reports.
constexpr RecordShape<6> EXTRAS_SHAPE{"struct Conditions",
                                      {{{"apparent_temperature", Presence::optional},
                                        {"wind_gusts_10m", Presence::optional},
                                        {"cloud_cover", Presence::optional},
                                        {"rain", Presence::optional},
                                        {"snowfall", Presence::optional},
                                        {"uv_index", Presence::optional}}}};
// The indices follow the order of EXTRAS_SHAPE's members, so `values[rain]` is the value read
// under "rain". Reordering one without the other would mix the measures.
enum Extra : std::size_t { felt, gusts, clouds, rain, snowfall, uv };
// Snowfall comes in centimetres; the records keep millimetres.
constexpr double MILLIMETRES_PER_CENTIMETRE = 10;
// The same members for the current values and the hourly series.
constexpr RecordShape<7> CONDITIONS_SHAPE{"struct Conditions",
                                          {{{"time"},
                                            {"temperature_2m"},
                                            {"relative_humidity_2m"},
                                            {"pressure_msl"},
                                            {"wind_speed_10m"},
                                            {"wind_direction_10m"},
                                            {"weather_code"}}}};

// Removes every trailing slash, so "host//" gives "host" and the path's own leading slash is not
// doubled.
std::string trimmed_server(std::string_view server) {
  while (server.ends_with('/')) server.remove_suffix(1);
  return std::string(server);
}

// The `request` text, "current" or "hourly", becomes the name of the parameter carrying VARIABLES.
// The wind is asked in m/s. The zone goes through percent_encode before it is put in the query.
std::string forecast_url(std::string_view server, const KnownPlace& place, std::string_view request) {
  return fmt::format("{}{}?latitude={}&longitude={}&{}={}&wind_speed_unit=ms&timezone={}", trimmed_server(server),
                     FORECAST_PATH, place.latitude, place.longitude, request, VARIABLES,
                     percent_encode(place.time_zone));
}

// One reading of the seven members in their order, from single values or from one element of
// each series, and where each lies.
using Reading = std::array<const JsonValue*, 7>;
using Paths = std::array<JsonPath, 7>;

// The check comes before rounding, so 100.4 is refused against 100 while 99.6 passes and becomes
// 100. A NaN fails both comparisons and is refused too. llround sends halves away from zero.
std::expected<std::uint64_t, std::string> rounded(const JsonValue& value, const JsonPath& path, double highest) {
  TRY_LET(number, read_float(value, path));
  if (!(number >= 0 && number <= highest)) return out_of_range(value, path, fmt::format("de 0 à {}", highest));
  return static_cast<std::uint64_t>(std::llround(number));
}

// The seven common members of one reading, before the optional extras are added by read_extras.
struct Conditions {
  std::string time{};
  Main main{};
  Weather weather{};
  Wind wind{};
};

// Member i of `reading` is read under `paths[i]` in CONDITIONS_SHAPE order. Each pointer is
// dereferenced without a check, so callers fill all seven. The first member that fails ends the
// read with its error.
std::expected<Conditions, std::string> read_conditions(const Reading& reading, const Paths& paths) {
  Conditions conditions;
  TRY_ASSIGN(conditions.time, read_text(*reading[0], paths[0]));
  TRY_ASSIGN(conditions.main.temp, read_float(*reading[1], paths[1]));
  TRY_ASSIGN(conditions.main.humidity, rounded(*reading[2], paths[2], 100));
  TRY_ASSIGN(conditions.main.pressure, rounded(*reading[3], paths[3], 10000));
  TRY_ASSIGN(conditions.wind.speed, read_float(*reading[4], paths[4]));
  TRY_LET(direction, rounded(*reading[5], paths[5], 360));
  // The direction has been checked to be at most 360, so the 16-bit cast loses nothing. 360 itself
  // stays 360.
  conditions.wind.deg = static_cast<std::uint16_t>(direction);
  TRY_LET(code, read_unsigned(*reading[6], paths[6], 8));
  // The numeric code is turned into its text by wmo_label and marked `is_label`.
  conditions.weather = Weather{.description = std::string(wmo_label(code)), .is_label = true};
  return conditions;
}

// The paths of the seven members under `parent`, which must outlive them.
Paths member_paths(const JsonPath& parent) {
  Paths paths{};
  // paths[m] is built from CONDITIONS_SHAPE.members[m], so the paths line up with what
  // record_members returns for that shape.
  for (std::size_t m = 0; m < paths.size(); ++m) paths[m] = parent.member_path(CONDITIONS_SHAPE.members[m].name);
  return paths;
}

// "2024-06-01T15:00" as the other service writes its times: "2024-06-01 15:00:00".
std::string entry_time(std::string_view time) {
  std::string text = printable_text(time);
  // Only a 16-character text with 'T' at index 10 is rewritten. Any other text is kept as printed.
  // stamp_seconds later reads the result by fixed positions.
  if (text.size() == 16 && text[10] == 'T') {
    text[10] = ' ';
    text += ":00";
  }
  return text;
}

// A number, or nothing for null: the service writes null for the hours it has no value for.
std::expected<std::optional<double>, std::string> optional_number(const JsonValue& value, const JsonPath& path) {
  if (value.kind == JsonValue::Kind::null) return std::nullopt;
  return read_float(value, path);
}

// The extras of one reading: `extras` hold single values when `count` is 1 and `first` 0 for the
// current weather; for a forecast entry they are series, of which the `count` hours from
// `first` make the entry: rain and snow add up, gusts and UV take their highest value, the felt
// temperature and the clouds are those of the entry's own hour.
std::expected<void, std::string> read_extras(const std::array<const JsonValue*, 6>& extras, const JsonPath& parent,
                                             Main& main, Wind& wind, Sky& sky, std::size_t first, std::size_t count) {
  // Each value stays empty when its member is missing or when every hour read is null.
  std::array<std::optional<double>, 6> values{};
  for (std::size_t e = 0; e < extras.size(); ++e) {
    if (extras[e] == nullptr) continue;
    const JsonPath path = parent.member_path(EXTRAS_SHAPE.members[e].name);
    const bool series = extras[e]->kind == JsonValue::Kind::array;
    // Felt temperature and clouds read only the entry's first hour. With first 6 and count 3, rain
    // sums items 6, 7 and 8, while felt reads item 6 alone.
    const std::size_t hours = (e == felt || e == clouds) ? 1 : count;
    // Items are indexed without a bounds check. decode_open_meteo_forecast has already checked
    // that each series has `length` items, and it passes a count of at most `length - first`.
    for (std::size_t h = first; h < first + hours; ++h) {
      TRY_LET(number, series ? optional_number(extras[e]->items[h], path.index_path(h))
                             : optional_number(*extras[e], path));
      if (!number) continue;
      // The first non-null value starts the total. Rain and snow then add up: 0.2, null, 0.5 gives
      // 0.7. The others keep the highest: gusts 8, 11, 9 give 11.
      if (!values[e]) {
        values[e] = *number;
      } else if (e == rain || e == snowfall) {
        *values[e] += *number;
      } else {
        values[e] = std::max(*values[e], *number);
      }
    }
  }
  main.feels_like = values[felt];
  wind.gust = values[gusts];
  if (values[clouds]) {
    // The range is checked on the chosen value, and a NaN is refused. Only then is it rounded into
    // the whole percentage.
    if (!(*values[clouds] >= 0 && *values[clouds] <= 100))
      return out_of_range(*extras[clouds], parent.member_path("cloud_cover"), "de 0 à 100");
    sky.clouds = static_cast<std::uint64_t>(std::llround(*values[clouds]));
  }
  sky.rain = values[rain];
  // For example, 0.3 cm of snow is stored as 3 mm.
  if (values[snowfall]) sky.snow = *values[snowfall] * MILLIMETRES_PER_CENTIMETRE;
  sky.uv_index = values[uv];
  return {};
}

// "2025-03-14T06:52" gives "06:52".
std::string clock_of(std::string_view time) {
  // A text that is shorter or has no 'T' at index 10 is returned whole, after printable_text.
  if (time.size() < 16 || time[10] != 'T') return printable_text(time);
  return printable_text(time.substr(11, 5));
}

// The daily sunrises and sunsets, when the answer has them.
std::expected<std::vector<SunTimes>, std::string> read_daily(const JsonValue& document, const JsonPath& root) {
  // top[0] is null when the answer has no "daily", and the forecast then has no sun times.
  TRY_LET(top, record_members(document, root, DAILY_RESPONSE_SHAPE));
  if (top[0] == nullptr) return std::vector<SunTimes>{};
  const JsonPath path = root.member_path("daily");
  TRY_LET(members, record_members(*top[0], path, DAILY_SHAPE));
  std::array<std::vector<std::string>, 3> series;
  for (std::size_t m = 0; m < members.size(); ++m) {
    const JsonPath member = path.member_path(DAILY_SHAPE.members[m].name);
    TRY_ASSIGN(series[m], read_list<std::string>(*members[m], member, read_text));
    // Each list's length is checked as soon as it is read, before the next member.
    if (series[m].size() > LONGEST_SERIES)
      return std::unexpected(fmt::format("liste trop longue à `{}`", DAILY_SHAPE.members[m].name));
  }
  // The three lists are paired by position, so lists of different lengths are refused instead of
  // being cut.
  if (series[1].size() != series[0].size() || series[2].size() != series[0].size())
    return std::unexpected(std::string("listes de longueurs différentes dans `daily`"));
  std::vector<SunTimes> days;
  for (std::size_t d = 0; d < series[0].size(); ++d)
    days.push_back(SunTimes{
        .date = printable_text(series[0][d]), .sunrise = clock_of(series[1][d]), .sunset = clock_of(series[2][d])});
  return days;
}

}  // namespace

// count=1 asks for a single result, and language=fr asks for names in French. The city goes
// through percent_encode.
std::string geocoding_url(std::string_view server, std::string_view city) {
  return fmt::format("{}{}?name={}&count=1&language=fr&format=json", trimmed_server(server), SEARCH_PATH,
                     percent_encode(city));
}

std::string open_meteo_current_url(std::string_view server, const KnownPlace& place) {
  return forecast_url(server, place, "current");
}

std::string open_meteo_forecast_url(std::string_view server, const KnownPlace& place) {
  // The forecast adds the daily sun times and limits the answer to FORECAST_DAYS days.
  return forecast_url(server, place, "hourly") + fmt::format("&daily={}&forecast_days={}", DAILY_VARIABLES, FORECAST_DAYS);
}

// Returns nothing when "results" is missing or is an empty list. If "results" is present but not a
// list, it is an error. Only the first result is read.
std::expected<std::optional<KnownPlace>, std::string> decode_geocoding_response(std::string_view body) {
  TRY_LET(document, read_json_document(body));
  const JsonPath root{};
  TRY_LET(members, record_members(document, root, SEARCH_SHAPE));
  if (members[0] == nullptr) return std::nullopt;
  const JsonPath results_path = root.member_path("results");
  if (members[0]->kind != JsonValue::Kind::array) return wrong_type(*members[0], results_path, "une liste");
  if (members[0]->items.empty()) return std::nullopt;
  const JsonPath path = results_path.index_path(0);
  TRY_LET(place_members, record_members(members[0]->items.front(), path, PLACE_SHAPE));
  KnownPlace place;
  TRY_LET(name, read_text(*place_members[0], path.member_path("name")));
  // The name is kept only after printable_text.
  place.name = printable_text(name);
  TRY_ASSIGN(place.latitude, read_float(*place_members[1], path.member_path("latitude")));
  TRY_ASSIGN(place.longitude, read_float(*place_members[2], path.member_path("longitude")));
  // A latitude beyond ±90 or a longitude beyond ±180 is refused with the range it should lie in.
  if (std::abs(place.latitude) > 90) return out_of_range(*place_members[1], path.member_path("latitude"), "de -90 à 90");
  if (std::abs(place.longitude) > 180)
    return out_of_range(*place_members[2], path.member_path("longitude"), "de -180 à 180");
  // Without a zone the service is asked for the place's own.
  place.time_zone = "auto";
  // When present, the zone text replaces "auto".
  if (place_members[3] != nullptr) TRY_ASSIGN(place.time_zone, read_text(*place_members[3], path.member_path("timezone")));
  return place;
}

std::expected<WeatherResponse, std::string> decode_open_meteo_current(std::string_view body, const KnownPlace& place) {
  TRY_LET(document, read_json_document(body));
  const JsonPath root{};
  // "current" is required, so a missing member fails here with the shape's message.
  TRY_LET(top, record_members(document, root, CURRENT_RESPONSE_SHAPE));
  const JsonPath path = root.member_path("current");
  TRY_LET(members, record_members(*top[0], path, CONDITIONS_SHAPE));
  TRY_LET(conditions, read_conditions(members, member_paths(path)));
  TRY_LET(extras, record_members(*top[0], path, EXTRAS_SHAPE));
  // main and wind are copied from the required members first. read_extras then fills their
  // optional fields, and sky starts empty.
  WeatherResponse response{.main = conditions.main,
                           .weather = {std::move(conditions.weather)},
                           .name = place.name,
                           .wind = conditions.wind,
                           .sky = {}};
  // first 0 and count 1: each single value is read once.
  TRY(read_extras(extras, path, response.main, response.wind, response.sky, 0, 1));
  return response;
}

std::expected<ForecastResponse, std::string> decode_open_meteo_forecast(std::string_view body,
                                                                        const KnownPlace& place) {
  TRY_LET(document, read_json_document(body));
  const JsonPath root{};
  TRY_LET(top, record_members(document, root, HOURLY_RESPONSE_SHAPE));
  const JsonPath path = root.member_path("hourly");
  TRY_LET(members, record_members(*top[0], path, CONDITIONS_SHAPE));
  const Paths series_paths = member_paths(path);
  std::size_t length = 0;
  // Each of the seven members must be a list of at most LONGEST_SERIES items, as long as `time`,
  // which sets `length` at m == 0. For example, 144 times and 143 temperatures give an error
  // naming temperature_2m.
  for (std::size_t m = 0; m < members.size(); ++m) {
    if (members[m]->kind != JsonValue::Kind::array) return wrong_type(*members[m], series_paths[m], "une liste");
    const std::size_t size = members[m]->items.size();
    if (size > LONGEST_SERIES)
      return std::unexpected(fmt::format("liste trop longue à `{}` : {} valeurs, au plus {} attendues",
                                         CONDITIONS_SHAPE.members[m].name, size, LONGEST_SERIES));
    if (m == 0) length = size;
    if (size != length)
      return std::unexpected(fmt::format("listes de longueurs différentes dans `hourly` : {} valeurs à `time`, {} à `{}`",
                                         length, size, CONDITIONS_SHAPE.members[m].name));
  }
  TRY_LET(extras, record_members(*top[0], path, EXTRAS_SHAPE));
  // Extras may be missing. A present extra must still be a list of `length` items, which keeps
  // read_extras' indices in range.
  for (std::size_t e = 0; e < extras.size(); ++e) {
    if (extras[e] == nullptr) continue;
    if (extras[e]->kind != JsonValue::Kind::array)
      return wrong_type(*extras[e], path.member_path(EXTRAS_SHAPE.members[e].name), "une liste");
    if (extras[e]->items.size() != length)
      return std::unexpected(fmt::format("listes de longueurs différentes dans `hourly` : {} valeurs à `time`, {} à `{}`",
                                         length, extras[e]->items.size(), EXTRAS_SHAPE.members[e].name));
  }
  ForecastResponse forecast{.list = {}, .city = City{.name = place.name, .timezone = {}, .sun = {}}};
  // 144 hours give 48 entries. The added 1 covers a length that is not a multiple of 3.
  forecast.list.reserve(length / 3 + 1);
  // Every third hour from midnight, as the reports were made for.
  for (std::size_t i = 0; i < length; i += 3) {
    Reading reading{};
    Paths paths{};
    for (std::size_t m = 0; m < members.size(); ++m) {
      reading[m] = &members[m]->items[i];
      paths[m] = series_paths[m].index_path(i);
    }
    TRY_LET(conditions, read_conditions(reading, paths));
    ForecastEntry entry{.dt_txt = entry_time(conditions.time),
                        .main = conditions.main,
                        .weather = {std::move(conditions.weather)},
                        .wind = conditions.wind,
                        .sky = {}};
    // The last entry may cover fewer hours. With 145 hours, i = 144 gives a count of 1.
    TRY(read_extras(extras, path, entry.main, entry.wind, entry.sky, i, std::min<std::size_t>(3, length - i)));
    forecast.list.push_back(std::move(entry));
  }
  // The sun times are read last. Their failure fails the whole forecast, even when every hourly
  // entry was fine.
  TRY_ASSIGN(forecast.city.sun, read_daily(document, root));
  return forecast;
}

namespace {

// The place of the query's city: the session's, or the search's, kept for the session.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<KnownPlace, WeatherFailure>> locate(Services& services, const WeatherQuery& query) {
  // The same key serves the lookup and the storing below, so two spellings that to_lower maps
  // together share one place.
  const std::string key = to_lower(query.city);
  if (query.known_places != nullptr) {
    const auto known = query.known_places->find(key);
    // A known place skips the geocoding exchange, so only the weather request is sent.
    if (known != query.known_places->end()) co_return known->second;
  }
  std::string address = geocoding_url(query.geocoding_server, query.city);
  HttpResult result = co_await fetch_weather_response(services, std::move(address), query.limits);
  CO_TRY_LET(body, usable_body(std::move(result), ""));
  auto place = decode_geocoding_response(body);
  if (!place) co_return std::unexpected(decoding_failure(place.error(), ""));
  // A search without a place becomes a failure of kind `status`, with status 200 and NO_SUCH_PLACE
  // as its detail, not a decoding failure.
  if (!*place) {
    co_return std::unexpected(
        WeatherFailure{.kind = WeatherFailureKind::status, .status = 200, .detail = std::string(NO_SUCH_PLACE)});
  }
  // insert_or_assign keeps the found place, so later queries for the same city in the session skip
  // the search.
  if (query.known_places != nullptr) query.known_places->insert_or_assign(key, **place);
  co_return std::move(**place);
}

}  // namespace

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<WeatherResponse, WeatherFailure>> fetch_open_meteo_current(Services& services,
                                                                                        WeatherQuery query) {
  // `query` is taken by value, so the coroutine keeps its own copy across each co_await. A failure
  // to locate the place is returned unchanged.
  CO_TRY_LET(place, co_await locate(services, query));
  std::string address = open_meteo_current_url(query.server, place);
  HttpResult result = co_await fetch_weather_response(services, std::move(address), query.limits);
  CO_TRY_LET(body, usable_body(std::move(result), ""));
  auto answer = decode_open_meteo_current(body, place);
  // A decoding error text is turned into a WeatherFailure by decoding_failure.
  if (!answer) co_return std::unexpected(decoding_failure(answer.error(), ""));
  co_return std::move(*answer);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<ForecastResponse, WeatherFailure>> fetch_open_meteo_forecast(Services& services,
                                                                                          WeatherQuery query) {
  // Same steps as the current weather, with the forecast address and decoder.
  CO_TRY_LET(place, co_await locate(services, query));
  std::string address = open_meteo_forecast_url(query.server, place);
  HttpResult result = co_await fetch_weather_response(services, std::move(address), query.limits);
  CO_TRY_LET(body, usable_body(std::move(result), ""));
  auto answer = decode_open_meteo_forecast(body, place);
  if (!answer) co_return std::unexpected(decoding_failure(answer.error(), ""));
  co_return std::move(*answer);
}

}  // namespace orvane
