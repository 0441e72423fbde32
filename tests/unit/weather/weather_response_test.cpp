/*
 * Checks decode_weather_response and decode_forecast_response against fixture files and hand-built
 * bodies, testing both the values they keep and the error text they return. current_body builds a
 * current-weather body from three JSON fragments, so each case can swap one record's text and
 * leave the rest valid. The accepting tests show that records may be written as objects or as
 * positional arrays. They also show that unread members are skipped even when their numbers
 * overflow a double, and that sun times are shifted to the city's offset. Refusals run as one
 * parameterised suite in which each case lists fragments that must all appear in the error.
 */
#include "weather/weather_response.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/weather_server.hpp"

namespace orvane {
namespace {

// The default fragments hold every member Main needs but no feels_like, so bodies built only from
// them decode with feels_like unset.
constexpr std::string_view MAIN = R"({"temp":12.5,"humidity":80,"pressure":1012})";
constexpr std::string_view WEATHER = R"([{"description":"clear sky"}])";
constexpr std::string_view WIND = R"({"speed":3.6,"deg":200})";

// Joins the parts in the order main, weather, name, wind, so the body always ends with the wind
// object's closing brace followed by the outer one. Later tests rely on that last brace when they
// cut it off with substr(0, size() - 1) to append more root members.
std::string current_body(std::string_view main = MAIN, std::string_view weather = WEATHER,
                         std::string_view wind = WIND) {
  return std::string(R"({"main":)") + std::string(main) + R"(,"weather":)" + std::string(weather) +
         R"(,"name":"Pau","wind":)" + std::string(wind) + "}";
}

TEST(WeatherDecoding, ReadsTheServiceAnswerAndIgnoresEverythingElse) {
  // The fixture carries many members that no record reads. The test passes only if those are
  // skipped and the read values come out exact, because EXPECT_EQ compares doubles with no
  // tolerance.
  const auto decoded = decode_weather_response(testing::weather_fixture("current_saint_etienne.json"));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->name, "Saint-Étienne");
  EXPECT_EQ(decoded->main.temp, 13.0);
  EXPECT_EQ(decoded->main.humidity, 58U);
  EXPECT_EQ(decoded->main.pressure, 1021U);
  EXPECT_EQ(decoded->main.feels_like, 11.87);
  EXPECT_EQ(decoded->wind.speed, 3.6);
  EXPECT_EQ(decoded->wind.deg, 320);
  ASSERT_EQ(decoded->weather.size(), 1U);
  EXPECT_EQ(decoded->weather[0].description, "clear sky");

  // The forecast fixture must yield exactly 40 entries. Entry 12 checks that an accented
  // description comes through unchanged.
  const auto forecast = decode_forecast_response(testing::weather_fixture("forecast_pau.json"));
  ASSERT_TRUE(forecast) << forecast.error();
  EXPECT_EQ(forecast->city.name, "Pau");
  ASSERT_EQ(forecast->list.size(), 40U);
  EXPECT_EQ(forecast->list[0].dt_txt, "2025-03-14 21:00:00");
  EXPECT_EQ(forecast->list[12].main.feels_like, 10.96);
  EXPECT_EQ(forecast->list[12].weather[0].description, "bruine légère");
}

TEST(WeatherDecoding, AcceptsWhatTheRecordsAllow) {
  // Records as arrays of their members, feels_like null, a whole number for a float.
  const auto arrays = decode_weather_response(R"([[12, 80, 1012, null], [["rain"]], "Pau", [3, 65535]])");
  ASSERT_TRUE(arrays) << arrays.error();
  EXPECT_EQ(arrays->main.temp, 12.0);
  EXPECT_FALSE(arrays->main.feels_like);
  EXPECT_EQ(arrays->weather[0].description, "rain");
  EXPECT_EQ(arrays->wind.deg, 65535);

  const auto absent = decode_weather_response(current_body());
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->main.feels_like);

  // For the double temp, -0 is accepted and keeps its sign bit, humidity may reach the unsigned
  // 64-bit maximum, and a double may use an exponent. Unsigned fields refuse -0, a fraction, an
  // exponent and even 65.0, as the refusal cases show.
  const auto minus_zero = decode_weather_response(
      current_body(R"({"temp":-0,"humidity":18446744073709551615,"pressure":0,"feels_like":-1.5e1})", "[]"));
  ASSERT_TRUE(minus_zero) << minus_zero.error();
  EXPECT_TRUE(std::signbit(minus_zero->main.temp));
  EXPECT_EQ(minus_zero->main.humidity, UINT64_MAX);
  EXPECT_EQ(minus_zero->main.feels_like, -15.0);
  EXPECT_TRUE(minus_zero->weather.empty());

  // Unknown members may repeat and hold anything; white space may follow the document.
  const auto unknown = decode_weather_response(
      current_body(R"({"temp":1,"humidity":2,"pressure":3,"sea_level":1.5,"sea_level":"x"})",
                   R"([{"id":800,"description":"mist","icon":"50d","description_fr":7}])") + " \r\n\t");
  ASSERT_TRUE(unknown) << unknown.error();
  EXPECT_EQ(unknown->weather[0].description, "mist");
}

// Members no record reads are skipped whatever they hold, numbers no double can hold included;
// the members around them, and those read, come out as written.
TEST(WeatherDecoding, UnreadMembersMayHoldNumbersTooLargeForADouble) {
  // 400 nines, far beyond any double, written as an integer inside an unread array. The skipping
  // must therefore cope with integer overflow as well as exponent overflow.
  const std::string huge_integer(400, '9');
  struct Case {
    const char* name;
    std::string body;
    double temp;
  };
  // Each case keeps humidity 80, deg 200 and one clear-sky entry, so the loop checks those
  // together with a per-case temp. For example, -7.5e-1 must read back as exactly -0.75.
  const Case cases[] = {
      {"visibility", R"({"visibility":1e400,)" + current_body().substr(1), 12.5},
      {"several_and_nested",
       current_body(R"({"temp":0e000,"sea_level":-1E+400,"humidity":80,"pressure":1012,"x":[)" + huge_integer + "]}",
                    R"([{"id":0.00001e99999999999999999999,"description":"clear sky"}])") +
           R"( )",
       0.0},
      // A number after the swapped one is still the one the service wrote.
      {"read_member_after", current_body(R"({"grnd_level":1e309,"temp":-7.5e-1,"humidity":80,"pressure":1012})"), -0.75},
      // Text that looks like a number, or an escaped quote before one, is left alone.
      {"inside_strings", current_body(R"({"note":"1e400 \"2e400","temp":3,"humidity":80,"pressure":1012,"v":9e999})"), 3.0},
  };
  for (const auto& c : cases) {
    // Labels any failure in this loop with the case name, so the failing body can be found.
    SCOPED_TRACE(c.name);
    const auto decoded = decode_weather_response(c.body);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->main.temp, c.temp);
    EXPECT_EQ(decoded->main.humidity, 80U);
    EXPECT_EQ(decoded->wind.deg, 200);
    EXPECT_EQ(decoded->weather.at(0).description, "clear sky");
  }

  // The decode succeeds only if neither pop nor population is read as a number, since 1e400 in a
  // read double is refused, as number_out_of_range shows.
  const auto forecast = decode_forecast_response(
      R"({"list":[{"dt_txt":"2025-03-14 21:00:00","pop":1e400,"main":[1,2,3,null],"weather":[],"wind":[1,2]}],)"
      R"("city":{"name":"Pau","population":1e400}})");
  ASSERT_TRUE(forecast) << forecast.error();
  EXPECT_EQ(forecast->city.name, "Pau");
}

// One refusal case: the body to decode and the fragments, each of which must be found by substring
// search in the error text.
struct Refusal {
  const char* name;
  std::string body;
  std::vector<std::string> fragments;  // all in the failure text
};

// gtest uses PrintTo when it prints a parameter, so failures show the case name instead of the
// whole body.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class WeatherRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(WeatherRefusals, NameWhatWasExpected) {
  const auto decoded = decode_weather_response(GetParam().body);
  ASSERT_FALSE(decoded);
  // Every fragment must be present. The full error is streamed on failure so a wrong wording can
  // be seen at once.
  for (const auto& fragment : GetParam().fragments) EXPECT_NE(decoded.error().find(fragment), std::string::npos) << decoded.error();
}

// Decoding errors name the path to the faulty value in backquotes, such as main.humidity or
// weather[1]. Syntax errors keep the parser's own English wording, such as end of input or line
// and column. An out-of-range number in a read member is refused, while a duplicate member is
// still reported when an out-of-range unread member sits beside it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WeatherRefusals,
    ::testing::Values(
        Refusal{"missing_deg", current_body(MAIN, WEATHER, R"({"speed":1})"),
                {"champ `deg` manquant dans struct Wind à `wind`"}},
        Refusal{"missing_name", R"({"main":{"temp":1,"humidity":2,"pressure":3},"weather":[],"wind":[1,2]})",
                {"champ `name` manquant dans struct WeatherResponse"}},
        Refusal{"humidity_written_as_float", current_body(R"({"temp":1,"humidity":65.0,"pressure":3})"),
                {"`main.humidity`", "nombre 65.0", "entier non signé de 64 bits"}},
        Refusal{"humidity_with_fraction", current_body(R"({"temp":1,"humidity":65.5,"pressure":3})"),
                {"`main.humidity`", "65.5"}},
        Refusal{"humidity_with_exponent", current_body(R"({"temp":1,"humidity":1e2,"pressure":3})"),
                {"`main.humidity`", "1e2"}},
        Refusal{"negative_pressure", current_body(R"({"temp":1,"humidity":2,"pressure":-3})"),
                {"`main.pressure`", "nombre -3"}},
        Refusal{"minus_zero_pressure", current_body(R"({"temp":1,"humidity":2,"pressure":-0})"),
                {"`main.pressure`", "-0"}},
        Refusal{"humidity_too_big", current_body(R"({"temp":1,"humidity":18446744073709551616,"pressure":3})"),
                {"`main.humidity`"}},
        Refusal{"deg_too_big", current_body(MAIN, WEATHER, R"({"speed":1,"deg":70000})"),
                {"hors limites à `wind.deg`", "70000", "16 bits"}},
        Refusal{"temp_as_text", current_body(R"({"temp":"12","humidity":2,"pressure":3})"),
                {"`main.temp`", "texte \"12\"", "attendu un nombre"}},
        Refusal{"feels_like_as_text", current_body(R"({"temp":1,"humidity":2,"pressure":3,"feels_like":"x"})"),
                {"`main.feels_like`"}},
        Refusal{"name_as_number", R"({"main":[1,2,3,4],"weather":[],"name":7,"wind":[1,2]})",
                {"`name`", "attendu un texte"}},
        Refusal{"weather_not_a_list", current_body(MAIN, R"({"description":"x"})"),
                {"`weather`", "attendu une liste"}},
        Refusal{"weather_element_not_a_record", current_body(MAIN, R"([{"description":"x"}, "rain"])"),
                {"`weather[1]`", "attendu struct Weather"}},
        Refusal{"description_missing", current_body(MAIN, R"([{"main":"Rain"}])"),
                {"champ `description` manquant dans struct Weather à `weather[0]`"}},
        Refusal{"duplicate_member", R"({"main":{"temp":1,"humidity":2,"pressure":3},"main":{},"weather":[],"name":"a","wind":[1,2]})",
                {"champ `main` en double dans struct WeatherResponse"}},
        Refusal{"duplicate_nested", current_body(R"({"temp":1,"humidity":2,"pressure":3,"humidity":2})"),
                {"champ `humidity` en double dans struct Main à `main`"}},
        Refusal{"duplicate_feels_like", current_body(R"({"temp":1,"humidity":2,"pressure":3,"feels_like":null,"feels_like":1})"),
                {"champ `feels_like` en double"}},
        Refusal{"array_too_short", current_body("[1,2,3]"),
                {"longueur invalide à `main`", "tableau de 3 éléments", "struct Main avec 4 éléments"}},
        Refusal{"array_too_long", current_body(MAIN, WEATHER, "[1,2,3]"), {"struct Wind avec 2 éléments"}},
        Refusal{"root_not_a_record", R"("Pau")", {"à la racine", "attendu struct WeatherResponse"}},
        Refusal{"root_null", "null", {"attendu struct WeatherResponse"}},
        Refusal{"trailing_characters", current_body() + " x", {"end of input"}},
        Refusal{"second_document", current_body() + current_body(), {"end of input"}},
        Refusal{"cut_short", current_body().substr(0, 21), {"unexpected end of input"}},
        Refusal{"empty_body", "", {"unexpected end of input"}},
        Refusal{"not_json", "<html>Bad Gateway</html>", {"parse error at line 1, column 1"}},
        Refusal{"single_quotes", "{'main':1}", {"parse error"}},
        Refusal{"invalid_utf8", "{\"main\":\"\xff\"}", {"UTF-8"}},
        Refusal{"number_out_of_range", current_body(R"({"temp":1e400,"humidity":2,"pressure":3})"),
                {"hors limites à `main.temp`", "1e400"}},
        Refusal{"humidity_out_of_range", current_body(R"({"temp":1,"humidity":1e400,"pressure":3,"x":1e400})"),
                {"hors limites à `main.humidity`", "1e400"}},
        Refusal{"wind_out_of_range_as_array", current_body(MAIN, WEATHER, "[-1e400,2]"),
                {"hors limites à `wind.speed`", "-1e400"}},
        // Out of range and badly written at once: still not JSON.
        Refusal{"leading_zero_out_of_range", R"({"visibility":01e400,)" + current_body().substr(1), {"parse error"}},
        Refusal{"duplicate_beside_out_of_range",
                current_body(R"({"temp":1,"humidity":2,"pressure":3,"v":1e400,"temp":2})"),
                {"champ `temp` en double"}},
        Refusal{"gust_as_text", current_body(MAIN, WEATHER, R"({"speed":1,"deg":2,"gust":"fort"})"),
                {"`wind.gust`", "attendu un nombre"}},
        Refusal{"clouds_without_cover", current_body().substr(0, current_body().size() - 1) + R"(,"clouds":{}})",
                {"champ `all` manquant dans struct Clouds à `clouds`"}},
        Refusal{"cloud_cover_too_big", current_body().substr(0, current_body().size() - 1) + R"(,"clouds":{"all":300}})",
                {"hors limites à `clouds.all`"}},
        Refusal{"rain_as_number", current_body().substr(0, current_body().size() - 1) + R"(,"rain":0.4})",
                {"`rain`", "attendu struct Precipitation"}},
        Refusal{"nested_too_deep", R"({"coord":)" + std::string(200, '[') + std::string(200, ']') + "}",
                {"128 niveaux"}}));

// What the short answers read besides the reports: gusts, cover, rain and snow, and the city's
// offset from UTC with today's sunrise and sunset, turned to its local clock.
TEST(WeatherDecoding, KeepsTheMembersTheAnswersRead) {
  // Cover is read from clouds.all and rain from its 1h member, while an empty snow object leaves
  // snow unset. uv_index stays unset because no member in the body provides it.
  const auto current = decode_weather_response(current_body().substr(0, current_body().size() - 1) +
                                               R"(,"clouds":{"all":75},"rain":{"1h":0.4},"snow":{}})");
  ASSERT_TRUE(current) << current.error();
  EXPECT_EQ(current->sky.clouds, 75U);
  EXPECT_EQ(current->sky.rain, 0.4);
  EXPECT_FALSE(current->sky.snow);
  EXPECT_FALSE(current->sky.uv_index);

  // In a forecast entry, rain is read from 3h instead of 1h, and the wind object may carry gust. A
  // timezone of -18000 is seconds, five hours behind UTC. The one sunrise and sunset pair becomes
  // a single sun entry with a date and HH:MM times on the city's clock.
  const auto forecast = decode_forecast_response(
      R"({"list":[{"dt_txt":"2025-03-14 21:00:00","main":[1,2,3,null],"weather":[],"wind":{"speed":1,"deg":2,"gust":4.5},)"
      R"("rain":{"3h":1.25},"clouds":{"all":0}}],)"
      R"("city":{"name":"Lyon","timezone":-18000,"sunrise":1741931520,"sunset":1741974060}})");
  ASSERT_TRUE(forecast) << forecast.error();
  EXPECT_EQ(forecast->list[0].wind.gust, 4.5);
  EXPECT_EQ(forecast->list[0].sky.rain, 1.25);
  EXPECT_EQ(forecast->list[0].sky.clouds, 0U);
  EXPECT_EQ(forecast->city.timezone, -18000);
  ASSERT_EQ(forecast->city.sun.size(), 1U);
  EXPECT_EQ(forecast->city.sun[0].date, "2025-03-14");
  EXPECT_EQ(forecast->city.sun[0].sunrise, "00:52");
  EXPECT_EQ(forecast->city.sun[0].sunset, "12:41");

  // Five hours behind UTC, 00:30 UTC on the 14th is still the evening of the 13th there.
  const auto before = decode_forecast_response(
      R"({"list":[],"city":{"name":"Lima","timezone":-18000,"sunrise":1741912200,"sunset":1741956000}})");
  ASSERT_TRUE(before) << before.error();
  // The date follows the shifted time, so the same offset that moves the sunrise back also moves
  // the date back.
  EXPECT_EQ(before->city.sun.at(0).date, "2025-03-13");
  EXPECT_EQ(before->city.sun.at(0).sunrise, "19:30");
}

TEST(ForecastDecoding, NamesTheEntryAtFault) {
  const std::string entry = R"({"dt_txt":"2025-03-14 21:00:00","main":[1,2,3,null],"weather":[],"wind":[1,2]})";
  // Errors inside list entries carry the zero-based entry index in their path. Here only the
  // second entry lacks dt_txt, so list[1] is named.
  const auto missing = decode_forecast_response(R"({"list":[)" + entry +
                                                R"(,{"main":[1,2,3,null],"weather":[],"wind":[1,2]}],"city":{"name":"Pau"}})");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("champ `dt_txt` manquant dans struct ForecastEntry à `list[1]`"), std::string::npos)
      << missing.error();

  // A city record needs name; an id alone does not satisfy it.
  const auto city = decode_forecast_response(R"({"list":[],"city":{"id":3}})");
  ASSERT_FALSE(city);
  EXPECT_NE(city.error().find("champ `name` manquant dans struct City à `city`"), std::string::npos) << city.error();

  // The forecast root needs list even when city is present and other members such as cod appear.
  const auto root = decode_forecast_response(R"({"cod":"200","city":{"name":"Pau"}})");
  ASSERT_FALSE(root);
  EXPECT_NE(root.error().find("champ `list` manquant dans struct ForecastResponse"), std::string::npos) << root.error();

  // Only the third entry is at fault: its humidity 2.5 is not an integer, so the path is
  // list[2].main.humidity. The city written as ["Pau"] is valid positional form, as the next case
  // shows.
  const auto mistyped = decode_forecast_response(R"({"list":[)" + entry + "," + entry +
                                                 R"(,{"dt_txt":"x","main":[1,2.5,3,null],"weather":[],"wind":[1,2]}],"city":["Pau"]})");
  ASSERT_FALSE(mistyped);
  EXPECT_NE(mistyped.error().find("à `list[2].main.humidity`"), std::string::npos) << mistyped.error();

  // The whole forecast may be positional as [list, city], with the city given as [name] alone and
  // the entry itself in object form.
  const auto arrays = decode_forecast_response("[[" + entry + R"(], ["Pau"]])");
  ASSERT_TRUE(arrays) << arrays.error();
  EXPECT_EQ(arrays->city.name, "Pau");
}

}  // namespace
}  // namespace orvane
