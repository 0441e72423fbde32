// The weather service's answers decoded strictly: each record is declared as its shape (its
// name in the failure texts and its members in order) and read member by member from the
// document that the JSON reader keeps whole.
#include "weather/weather_response.hpp"

#include <fmt/format.h>

#include <cmath>

#include "base/try.hpp"
#include "session/dates.hpp"
#include "weather/json_reader.hpp"

namespace orvane {
namespace {

// Each shape lists its members in the order record_members returns them, so members[i] in a reader
// is the shape's i-th entry. Here that is temp, humidity, pressure, then feels_like, whose
// optional presence lets read_main find a null pointer when it is missing.
constexpr RecordShape<4> MAIN_SHAPE{
    "struct Main", {{{"temp"}, {"humidity"}, {"pressure"}, {"feels_like", Presence::optional}}}};
constexpr RecordShape<2> WIND_SHAPE{"struct Wind", {{{"speed"}, {"deg"}}}};
constexpr RecordShape<1> WEATHER_SHAPE{"struct Weather", {{{"description"}}}};
// The sky members are left out of this shape and read from the same value through SKY_SHAPE, so
// the array form of this record carries only these four, in this order.
constexpr RecordShape<4> WEATHER_RESPONSE_SHAPE{"struct WeatherResponse", {{{"main"}, {"weather"}, {"name"}, {"wind"}}}};
constexpr RecordShape<1> CITY_SHAPE{"struct City", {{{"name"}}}};
constexpr RecordShape<4> FORECAST_ENTRY_SHAPE{"struct ForecastEntry", {{{"dt_txt"}, {"main"}, {"weather"}, {"wind"}}}};
constexpr RecordShape<2> FORECAST_RESPONSE_SHAPE{"struct ForecastResponse", {{{"list"}, {"city"}}}};

// Read only from objects, so that the array form of a record keeps its required members alone.
constexpr RecordShape<1> WIND_EXTRAS_SHAPE{"struct Wind", {{{"gust", Presence::optional}}}};
// All three are optional and read through extra_members, so a response written as an array decodes
// to a Sky with every member absent.
constexpr RecordShape<3> SKY_SHAPE{
    "struct Sky", {{{"clouds", Presence::optional}, {"rain", Presence::optional}, {"snow", Presence::optional}}}};
constexpr RecordShape<1> CLOUDS_SHAPE{"struct Clouds", {{{"all"}}}};
// Both precipitation shapes share one record name, so a failure text reads alike for current and
// forecast; only the key differs, and read_sky takes the one its caller passes.
constexpr RecordShape<1> LAST_HOUR_SHAPE{"struct Precipitation", {{{"1h", Presence::optional}}}};
constexpr RecordShape<1> NEXT_HOURS_SHAPE{"struct Precipitation", {{{"3h", Presence::optional}}}};
constexpr RecordShape<3> CITY_EXTRAS_SHAPE{"struct City",
                                           {{{"timezone", Presence::optional},
                                             {"sunrise", Presence::optional},
                                             {"sunset", Presence::optional}}}};

// The optional members of `shape`, all absent when the record is written as an array.
template <std::size_t count>
std::expected<std::array<const JsonValue*, count>, std::string> extra_members(const JsonValue& value,
                                                                              const JsonPath& path,
                                                                              const RecordShape<count>& shape) {
  // Value-initialised pointers are all null, which every reader here treats as absent. Without
  // this return, an array-form record would be read by position against the extras shape, pairing
  // its first required element with the first optional member.
  if (value.kind != JsonValue::Kind::object) return std::array<const JsonValue*, count>{};
  return record_members(value, path, shape);
}

// No member gives no value, a member without the hour key gives no value, and a present key must
// be a number. For instance {"rain": {"3h": 0.5}} read with LAST_HOUR_SHAPE yields nothing, the 3h
// key being a member not kept.
std::expected<std::optional<double>, std::string> read_precipitation(const JsonValue* value, const JsonPath& path,
                                                                     const RecordShape<1>& shape) {
  if (value == nullptr) return std::nullopt;
  TRY_LET(members, record_members(*value, path, shape));
  if (members[0] == nullptr) return std::nullopt;
  // The path names the hour key itself, so a failure text points at 1h or 3h rather than at the
  // record.
  return read_float(*members[0], path.member_path(shape.members[0].name));
}

// `hours` is "1h" for the current weather and "3h" for a forecast entry.
std::expected<Sky, std::string> read_sky(const JsonValue& value, const JsonPath& path, const RecordShape<1>& hours) {
  // Clouds, rain and snow are looked up at the top level of the value passed in, not under a
  // nested member, which is why the callers hand over the whole response or entry.
  TRY_LET(members, extra_members(value, path, SKY_SHAPE));
  Sky sky;
  if (members[0] != nullptr) {
    const JsonPath clouds_path = path.member_path("clouds");
    // A clouds object must hold all, since CLOUDS_SHAPE leaves it required, and the cover must fit
    // in 8 bits: 100 reads, 300 fails.
    TRY_LET(clouds, record_members(*members[0], clouds_path, CLOUDS_SHAPE));
    TRY_ASSIGN(sky.clouds, read_unsigned(*clouds[0], clouds_path.member_path("all"), 8));
  }
  TRY_ASSIGN(sky.rain, read_precipitation(members[1], path.member_path("rain"), hours));
  TRY_ASSIGN(sky.snow, read_precipitation(members[2], path.member_path("snow"), hours));
  return sky;
}

// A whole number of seconds, as the service writes its time stamps and its offsets.
std::expected<std::int64_t, std::string> read_seconds(const JsonValue& value, const JsonPath& path) {
  // The number must be whole and under 1e12 in size: 1.5 and 1e13 fail, and NaN fails too because
  // every comparison with it is false, which is why the test is a negated less-than. The bound
  // keeps the cast, and a later sum with an offset, well inside std::int64_t.
  TRY_LET(number, read_float(value, path));
  if (!(std::abs(number) < 1e12) || number != std::floor(number))
    return out_of_range(value, path, "un nombre entier de secondes");
  return static_cast<std::int64_t>(number);
}

std::expected<Main, std::string> read_main(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, MAIN_SHAPE));
  Main main;
  TRY_ASSIGN(main.temp, read_float(*members[0], path.member_path("temp")));
  TRY_ASSIGN(main.humidity, read_unsigned(*members[1], path.member_path("humidity"), 64));
  TRY_ASSIGN(main.pressure, read_unsigned(*members[2], path.member_path("pressure"), 64));
  if (members[3] != nullptr) TRY_ASSIGN(main.feels_like, read_float(*members[3], path.member_path("feels_like")));
  return main;
}

std::expected<Wind, std::string> read_wind(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, WIND_SHAPE));
  Wind wind;
  TRY_ASSIGN(wind.speed, read_float(*members[0], path.member_path("speed")));
  // A 16-bit limit makes the narrowing cast below exact: 320 reads as 320, while 70000 fails in
  // the reader before any cast.
  TRY_LET(deg, read_unsigned(*members[1], path.member_path("deg"), 16));
  wind.deg = static_cast<std::uint16_t>(deg);  // the reader checked that it fits
  TRY_LET(extras, extra_members(value, path, WIND_EXTRAS_SHAPE));
  if (extras[0] != nullptr) TRY_ASSIGN(wind.gust, read_float(*extras[0], path.member_path("gust")));
  return wind;
}

std::expected<Weather, std::string> read_weather(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, WEATHER_SHAPE));
  Weather weather;
  TRY_ASSIGN(weather.description, read_text(*members[0], path.member_path("description")));
  return weather;
}

// Members are decoded in order and the first failure is returned, so a bad main is reported even
// when wind is also wrong; the sky is read last, from the record itself.
std::expected<WeatherResponse, std::string> read_weather_response(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, WEATHER_RESPONSE_SHAPE));
  WeatherResponse response;
  TRY_ASSIGN(response.main, read_main(*members[0], path.member_path("main")));
  TRY_ASSIGN(response.weather, read_list<Weather>(*members[1], path.member_path("weather"), read_weather));
  TRY_ASSIGN(response.name, read_text(*members[2], path.member_path("name")));
  TRY_ASSIGN(response.wind, read_wind(*members[3], path.member_path("wind")));
  TRY_ASSIGN(response.sky, read_sky(value, path, LAST_HOUR_SHAPE));
  return response;
}

std::expected<City, std::string> read_city(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, CITY_SHAPE));
  City city;
  TRY_ASSIGN(city.name, read_text(*members[0], path.member_path("name")));
  TRY_LET(extras, extra_members(value, path, CITY_EXTRAS_SHAPE));
  if (extras[0] != nullptr) TRY_ASSIGN(city.timezone, read_seconds(*extras[0], path.member_path("timezone")));
  // The service gives today's sunrise and sunset as instants; the answers want the local clock.
  if (extras[1] != nullptr && extras[2] != nullptr) {
    // Sunrise and sunset are read only as a pair: with one missing, sun stays empty.
    TRY_LET(sunrise, read_seconds(*extras[1], path.member_path("sunrise")));
    TRY_LET(sunset, read_seconds(*extras[2], path.member_path("sunset")));
    // Without a timezone the offset is 0 and the times are shown as UTC clock times; with 3600, an
    // instant at 06:30 UTC shows as 07:30.
    const std::int64_t offset = city.timezone.value_or(0);
    const LocalTime rise = time_from_seconds_as_if_utc(sunrise + offset);
    const LocalTime set = time_from_seconds_as_if_utc(sunset + offset);
    // The date comes from the sunrise alone; each field is zero-padded, so hour 7 and minute 4
    // give 07:04.
    city.sun.push_back(SunTimes{.date = fmt::format("{:04}-{:02}-{:02}", rise.year, rise.month, rise.day),
                                .sunrise = fmt::format("{:02}:{:02}", rise.hour, rise.minute),
                                .sunset = fmt::format("{:02}:{:02}", set.hour, set.minute)});
  }
  return city;
}

std::expected<ForecastEntry, std::string> read_forecast_entry(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, FORECAST_ENTRY_SHAPE));
  ForecastEntry entry;
  TRY_ASSIGN(entry.dt_txt, read_text(*members[0], path.member_path("dt_txt")));
  TRY_ASSIGN(entry.main, read_main(*members[1], path.member_path("main")));
  TRY_ASSIGN(entry.weather, read_list<Weather>(*members[2], path.member_path("weather"), read_weather));
  TRY_ASSIGN(entry.wind, read_wind(*members[3], path.member_path("wind")));
  TRY_ASSIGN(entry.sky, read_sky(value, path, NEXT_HOURS_SHAPE));
  return entry;
}

std::expected<ForecastResponse, std::string> read_forecast_response(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, FORECAST_RESPONSE_SHAPE));
  ForecastResponse response;
  TRY_ASSIGN(response.list,
            read_list<ForecastEntry>(*members[0], path.member_path("list"), read_forecast_entry));
  TRY_ASSIGN(response.city, read_city(*members[1], path.member_path("city")));
  return response;
}

}  // namespace

// The empty JsonPath is the root from which every member path in the failure texts grows.
std::expected<WeatherResponse, std::string> decode_weather_response(std::string_view body) {
  TRY_LET(document, read_json_document(body));
  return read_weather_response(document, JsonPath{});
}

std::expected<ForecastResponse, std::string> decode_forecast_response(std::string_view body) {
  TRY_LET(document, read_json_document(body));
  return read_forecast_response(document, JsonPath{});
}

}  // namespace orvane
