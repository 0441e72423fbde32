// The weather service's answers decoded strictly: each record is declared as its shape (its
// name in the failure texts and its members in order) and read member by member from the
// document that the JSON reader keeps whole.
#include "weather/weather_response.hpp"

#include "base/try.hpp"
#include "weather/json_reader.hpp"

namespace orvane {
namespace {

constexpr RecordShape<4> MAIN_SHAPE{
    "struct Main", {{{"temp"}, {"humidity"}, {"pressure"}, {"feels_like", Presence::optional}}}};
constexpr RecordShape<2> WIND_SHAPE{"struct Wind", {{{"speed"}, {"deg"}}}};
constexpr RecordShape<1> WEATHER_SHAPE{"struct Weather", {{{"description"}}}};
constexpr RecordShape<4> WEATHER_RESPONSE_SHAPE{"struct WeatherResponse", {{{"main"}, {"weather"}, {"name"}, {"wind"}}}};
constexpr RecordShape<1> CITY_SHAPE{"struct City", {{{"name"}}}};
constexpr RecordShape<4> FORECAST_ENTRY_SHAPE{"struct ForecastEntry", {{{"dt_txt"}, {"main"}, {"weather"}, {"wind"}}}};
constexpr RecordShape<2> FORECAST_RESPONSE_SHAPE{"struct ForecastResponse", {{{"list"}, {"city"}}}};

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
  TRY_LET(deg, read_unsigned(*members[1], path.member_path("deg"), 16));
  wind.deg = static_cast<std::uint16_t>(deg);  // the reader checked that it fits
  return wind;
}

std::expected<Weather, std::string> read_weather(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, WEATHER_SHAPE));
  Weather weather;
  TRY_ASSIGN(weather.description, read_text(*members[0], path.member_path("description")));
  return weather;
}

std::expected<WeatherResponse, std::string> read_weather_response(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, WEATHER_RESPONSE_SHAPE));
  WeatherResponse response;
  TRY_ASSIGN(response.main, read_main(*members[0], path.member_path("main")));
  TRY_ASSIGN(response.weather, read_list<Weather>(*members[1], path.member_path("weather"), read_weather));
  TRY_ASSIGN(response.name, read_text(*members[2], path.member_path("name")));
  TRY_ASSIGN(response.wind, read_wind(*members[3], path.member_path("wind")));
  return response;
}

std::expected<City, std::string> read_city(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, CITY_SHAPE));
  City city;
  TRY_ASSIGN(city.name, read_text(*members[0], path.member_path("name")));
  return city;
}

std::expected<ForecastEntry, std::string> read_forecast_entry(const JsonValue& value, const JsonPath& path) {
  TRY_LET(members, record_members(value, path, FORECAST_ENTRY_SHAPE));
  ForecastEntry entry;
  TRY_ASSIGN(entry.dt_txt, read_text(*members[0], path.member_path("dt_txt")));
  TRY_ASSIGN(entry.main, read_main(*members[1], path.member_path("main")));
  TRY_ASSIGN(entry.weather, read_list<Weather>(*members[2], path.member_path("weather"), read_weather));
  TRY_ASSIGN(entry.wind, read_wind(*members[3], path.member_path("wind")));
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

std::expected<WeatherResponse, std::string> decode_weather_response(std::string_view body) {
  TRY_LET(document, read_json_document(body));
  return read_weather_response(document, JsonPath{});
}

std::expected<ForecastResponse, std::string> decode_forecast_response(std::string_view body) {
  TRY_LET(document, read_json_document(body));
  return read_forecast_response(document, JsonPath{});
}

}  // namespace orvane
