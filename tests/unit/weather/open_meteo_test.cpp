// The keyless service: its code table, its answers decoded into the shared records, and the
// three reports against a loopback server answering in the service's documented shapes.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "config/settings.hpp"
#include "support/fake_services.hpp"
#include "support/weather_server.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/description_translation.hpp"
#include "weather/detailed_forecast_report.hpp"
#include "weather/forecast_report.hpp"
#include "weather/open_meteo_client.hpp"
#include "weather/request_recognition.hpp"

namespace orvane {
namespace {

using testing::WeatherServer;

constexpr std::string_view SEARCH = "/v1/search";
constexpr std::string_view FORECAST = "/v1/forecast";
constexpr std::string_view VARIABLES =
    "temperature_2m,relative_humidity_2m,pressure_msl,wind_speed_10m,wind_direction_10m,weather_code,"
    "apparent_temperature,wind_gusts_10m,cloud_cover,rain,snowfall,uv_index";

std::string green(std::string_view text) { return "\x1b[38;2;50;145;100m" + std::string(text) + "\x1b[0m"; }
std::string block(std::string_view painted) { return "\n " + std::string(painted) + "\n"; }
std::string basic_red(std::string_view text) { return "\x1b[31m" + std::string(text) + "\x1b[0m"; }

TEST(WmoLabels, EveryCodeGroupHasTodaysLabel) {
  struct Row {
    std::uint64_t code;
    std::string_view label;
  };
  const Row rows[] = {
      {0, "ciel dégagé ☀️"},      {1, "peu nuageux 🌤️"},       {2, "nuages épars 🌥️"},
      {3, "couvert ☁️"},          {45, "brume 🌫️"},            {48, "brume 🌫️"},
      {51, "légère pluie 🌦️"},    {55, "légère pluie 🌦️"},     {56, "pluie verglaçante 🌧️"},
      {61, "légère pluie 🌦️"},    {63, "pluie 🌧️"},            {65, "forte pluie 🌧️💧"},
      {66, "pluie verglaçante 🌧️"}, {67, "pluie verglaçante 🌧️"}, {71, "neige ❄️"},
      {75, "neige ❄️"},           {77, "neige ❄️"},            {80, "averses 🌧️"},
      {82, "averses 🌧️"},         {85, "neige ❄️"},            {86, "neige ❄️"},
      {95, "orage ⛈️"},           {96, "orage ⛈️"},            {99, "orage ⛈️"},
      {4, "conditions inconnues"}, {50, "conditions inconnues"}, {62, "conditions inconnues"},
      {100, "conditions inconnues"}, {255, "conditions inconnues"},
  };
  for (const Row& row : rows) EXPECT_EQ(wmo_label(row.code), row.label) << row.code;
}

// A label is shown as it is by both reports; a service text still goes through its translation.
TEST(WmoLabels, LabelsAreNotTranslatedAgain) {
  const Weather heavy{.description = "forte pluie 🌧️💧", .is_label = true};
  EXPECT_EQ(forecast_label(heavy), "forte pluie 🌧️💧");
  EXPECT_EQ(current_label(heavy), "forte pluie 🌧️💧");
  EXPECT_EQ(current_label(Weather{.description = "clear sky"}), "ciel dégagé ☀️");
  EXPECT_EQ(forecast_label(Weather{.description = "forte pluie"}), "pluie 🌧️");
}

TEST(WeatherServiceSetting, OnlyOpenMeteoChoosesTheKeylessService) {
  struct Row {
    std::string_view file;
    WeatherService service;
    bool named;
  };
  const Row rows[] = {
      {"", WeatherService::openweathermap, false},
      {"service_meteo = open-meteo\n", WeatherService::open_meteo, true},
      {"Service_Meteo = OPEN-Meteo\n", WeatherService::open_meteo, true},
      {"service_meteo = openweathermap\n", WeatherService::openweathermap, true},
      {"service_meteo = open meteo\n", WeatherService::openweathermap, true},
      {"service_meteo =\n", WeatherService::openweathermap, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const auto map = parse_config(row.file);
    ASSERT_TRUE(map);
    const Settings settings = settings_from(*map);
    EXPECT_EQ(settings.weather_service, row.service);
    EXPECT_EQ(settings.weather_service_named, row.named);
    EXPECT_EQ(settings.open_meteo_server, "https://api.open-meteo.com");
    EXPECT_EQ(settings.geocoding_server, "https://geocoding-api.open-meteo.com");
  }
  const auto map = parse_config("serveur_open_meteo = http://127.0.0.1:8080\nserveur_geocodage = http://127.0.0.1:8081\n");
  ASSERT_TRUE(map);
  EXPECT_EQ(settings_from(*map).open_meteo_server, "http://127.0.0.1:8080");
  EXPECT_EQ(settings_from(*map).geocoding_server, "http://127.0.0.1:8081");
}

TEST(OpenMeteoAddresses, AsTheServiceDocumentsThem) {
  EXPECT_EQ(geocoding_url("https://geo.example/", "saint étienne & co"),
            "https://geo.example/v1/search?name=saint%20%C3%A9tienne%20%26%20co&count=1&language=fr&format=json");
  const KnownPlace place{.name = "Londres", .latitude = 51.50853, .longitude = -0.12574, .time_zone = "Europe/London"};
  EXPECT_EQ(open_meteo_current_url("https://api.example", place),
            fmt::format("https://api.example/v1/forecast?latitude=51.50853&longitude=-0.12574&current={}"
                        "&wind_speed_unit=ms&timezone=Europe%2FLondon",
                        VARIABLES));
  EXPECT_EQ(open_meteo_forecast_url("https://api.example", place),
            fmt::format("https://api.example/v1/forecast?latitude=51.50853&longitude=-0.12574&hourly={}"
                        "&wind_speed_unit=ms&timezone=Europe%2FLondon&daily=sunrise,sunset&forecast_days=6",
                        VARIABLES));
}

// Hourly series of `hours` values from 2025-03-14T00:00: temperature i/2, humidity 50,
// pressure 1013.4, wind 2.5 m/s from 180°, code 0 then 63 from the second day on.
std::string hourly_answer(std::size_t hours) {
  std::string time, temperature, humidity, pressure, speed, direction, code;
  for (std::size_t i = 0; i < hours; ++i) {
    const std::string_view comma = i == 0 ? "" : ",";
    time += fmt::format("{}\"2025-03-{:02}T{:02}:00\"", comma, 14 + i / 24, i % 24);
    temperature += fmt::format("{}{}", comma, static_cast<double>(i) / 2);
    humidity += fmt::format("{}50", comma);
    pressure += fmt::format("{}1013.4", comma);
    speed += fmt::format("{}2.5", comma);
    direction += fmt::format("{}180", comma);
    code += fmt::format("{}{}", comma, i < 24 ? 0 : 63);
  }
  return fmt::format(
      R"({{"latitude":51.5,"longitude":-0.120000124,"generationtime_ms":0.1,"utc_offset_seconds":0,)"
      R"("timezone":"Europe/London","timezone_abbreviation":"GMT","elevation":23.0,)"
      R"("hourly_units":{{"time":"iso8601","temperature_2m":"°C"}},)"
      R"("hourly":{{"time":[{}],"temperature_2m":[{}],"relative_humidity_2m":[{}],"pressure_msl":[{}],)"
      R"("wind_speed_10m":[{}],"wind_direction_10m":[{}],"weather_code":[{}]}}}})",
      time, temperature, humidity, pressure, speed, direction, code);
}

class OpenMeteoReports : public ::testing::Test {
 protected:
  testing::FakeWorld world;
  WeatherServer server;
  Session session = world.make_session();

  OpenMeteoReports() {
    session.settings.weather_service = WeatherService::open_meteo;
    session.settings.open_meteo_server = server.base();
    session.settings.geocoding_server = server.base() + "/";
    session.settings.api_key = "";
    session.config_path = "/home/marie/assistantorvaneconf.tkt";
    answer(SEARCH, 200, testing::weather_fixture("open_meteo_search_londres.json"));
  }

  void answer(std::string_view path, int status, std::string body) {
    server.answer(std::string(path), {status, std::move(body)});
  }

  std::string current(std::string city) {
    testing::run_sync(show_current_weather(session, std::move(city)));
    return output();
  }
  std::string forecast(std::string request) {
    testing::run_sync(show_forecast(session, "londres", forecast_day_count(request)));
    return output();
  }
  std::string detailed(std::string request, std::string city = "londres") {
    testing::run_sync(show_detailed_forecast(session, std::move(city), forecast_day_count(request)));
    return output();
  }
  std::string output() {
    std::string text = world.out.str();
    world.out.str("");
    EXPECT_EQ(world.err.str(), "");
    return text;
  }
};

TEST_F(OpenMeteoReports, CurrentWeatherWithNoKeyAndTheCityAsTheServiceNamesIt) {
  answer(FORECAST, 200, testing::weather_fixture("open_meteo_current_londres.json"));
  EXPECT_EQ(current("london"),
            block(green("Météo actuelle pour Londres :")) + block(green("Température : 8.4°C")) +
                block(green("Description : légère pluie 🌦️")) + block(green("Humidité : 81%")) +
                block(green("Pression : 1020 hPa")) + block(green("Vitesse du vent : 3.61 m/s")) +
                block(green("Direction du vent : 250°")));
  EXPECT_EQ(world.spoken.front(), "Météo actuelle pour Londres :");
  EXPECT_EQ(server.targets(),
            (std::vector<std::string>{
                "/v1/search?name=london&count=1&language=fr&format=json",
                fmt::format("/v1/forecast?latitude=51.50853&longitude=-0.12574&current={}&wind_speed_unit=ms"
                            "&timezone=Europe%2FLondon",
                            VARIABLES)}));
}

// The city is located once a session: every later report for it is one request.
TEST_F(OpenMeteoReports, TheSecondReportForACityIsOneRequest) {
  answer(FORECAST, 200, testing::weather_fixture("open_meteo_current_londres.json"));
  const std::string first = current("londres");
  EXPECT_EQ(server.targets().size(), 2U);
  EXPECT_EQ(current("Londres"), first);
  EXPECT_EQ(server.targets().size(), 3U);
  answer(FORECAST, 200, hourly_answer(48));
  forecast("prévisions météo londres");
  const auto targets = server.targets();
  ASSERT_EQ(targets.size(), 4U);
  EXPECT_TRUE(targets.back().starts_with("/v1/forecast?latitude=51.50853&longitude=-0.12574&hourly=")) << targets.back();
  for (std::size_t i = 1; i < targets.size(); ++i) EXPECT_FALSE(targets[i].starts_with("/v1/search")) << targets[i];
}

TEST_F(OpenMeteoReports, ForecastEveryThreeHoursOfTheCitysDays) {
  world.services.colour = false;
  answer(FORECAST, 200, hourly_answer(72));
  EXPECT_EQ(forecast("prévisions météo londres"),
            "\n Prévisions météo pour Londres :\n \n"
            "2025-03-14 : 0.0°C (min 0.0°C / max 10.5°C), ciel dégagé ☀️\n\n"
            "2025-03-15 : 12.0°C (min 12.0°C / max 22.5°C), pluie 🌧️\n\n"
            "2025-03-16 : 24.0°C (min 24.0°C / max 34.5°C), pluie 🌧️\n\n");
  const std::string printed = detailed("prévisions météo détaillées londres");
  EXPECT_TRUE(printed.starts_with("\n Prévisions détaillées pour Londres :\n \n\n✨ Vedidi ✨  —  min 0.0°C / max 10.5°C\n"
                                  "📅 2025-03-14\n"
                                  "  • 00:00  |    0.0°C (ressenti   0.0°C)  |  💧50%  |  💨9.0 km/h  |  ciel dégagé ☀️\n"
                                  "  • 03:00  |    1.5°C (ressenti   1.5°C)  |  💧50%  |  💨9.0 km/h  |  ciel dégagé ☀️\n"))
      << printed;
  std::size_t entries = 0;
  for (std::size_t at = printed.find("  • "); at != std::string::npos; at = printed.find("  • ", at + 1)) ++entries;
  EXPECT_EQ(entries, 24U);
}

TEST_F(OpenMeteoReports, NoPlaceFoundSaysSoInFrench) {
  for (const std::string_view body : {R"({"generationtime_ms":0.2})", R"({"results":[],"generationtime_ms":0.2})"}) {
    SCOPED_TRACE(body);
    answer(SEARCH, 200, std::string(body));
    EXPECT_EQ(current("atlantide"),
              block(basic_red("✨ Vedidi ✨ Impossible de trouver la ville 'atlantide'. Statut : aucun lieu de ce nom "
                              "n’est connu du service de géocodage")));
    EXPECT_EQ(forecast("prévisions météo atlantide"),
              "Erreur lors de la récupération des prévisions : aucun lieu de ce nom n’est connu du service de "
              "géocodage\n");
  }
  // An unknown city is asked again next time: it may be a typing slip the user mends.
  EXPECT_EQ(server.targets().size(), 4U);
  answer(SEARCH, 400, R"({"error":true,"reason":"Parameter count must be between 1 and 100."})");
  EXPECT_EQ(current("x"), block(basic_red("✨ Vedidi ✨ Impossible de trouver la ville 'x'. Statut : 400 Bad Request")));
}

TEST_F(OpenMeteoReports, FailuresHaveTodaysShapes) {
  answer(FORECAST, 500, R"({"error":true,"reason":"Internal"})");
  EXPECT_EQ(forecast("prévisions météo londres"),
            "Erreur lors de la récupération des prévisions : 500 Internal Server Error\n");
  EXPECT_EQ(current("londres"),
            block(basic_red("✨ Vedidi ✨ Impossible de trouver la ville 'londres'. Statut : 500 Internal Server Error")));

  session.settings.geocoding_server = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  const std::string connection =
      block("\x1b[38;2;255;0;0m✨ Vedidi ✨ Erreur : impossible de se connecter à Internet. Vérifiez votre "
            "connexion.\x1b[0m");
  EXPECT_EQ(current("paris"), connection);
  EXPECT_EQ(detailed("prévisions détaillées paris", "paris"), connection);
  // Londres is known by now: the forecast host alone is asked.
  session.settings.open_meteo_server = session.settings.geocoding_server;
  EXPECT_EQ(current("londres"), connection);
  EXPECT_TRUE(world.spoken.empty());
}

TEST_F(OpenMeteoReports, ARefusalIsNotFollowedByTheHintToUseThisVeryService) {
  // A self-hosted server behind a login: the keyless hint would only name what is already set.
  answer(FORECAST, 401, "");
  const std::string refused = forecast("prévisions météo londres");
  EXPECT_EQ(refused.find("Astuce"), std::string::npos) << refused;
  EXPECT_NE(refused.find("Erreur lors de la récupération des prévisions"), std::string::npos) << refused;
}

std::string decoding(std::string_view detail) {
  return block(basic_red("✨ Vedidi ✨  Erreur lors de la conversion du JSON : " + std::string(detail)));
}

TEST_F(OpenMeteoReports, BodiesThatDoNotDecode) {
  struct Row {
    std::string body;
    std::string_view detail;
  };
  const std::string good = hourly_answer(6);
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string body = good;
    body.replace(body.find(from), from.size(), to);
    return body;
  };
  const Row forecasts[] = {
      {"{}", "champ `hourly` manquant dans struct HourlyResponse"},
      {R"({"hourly":[]})", ""},
      {replaced("\"weather_code\":[0,0,0,0,0,0]", "\"weather_code\":[0,0,0,0,0]"),
       "listes de longueurs différentes dans `hourly` : 6 valeurs à `time`, 5 à `weather_code`"},
      {replaced("\"temperature_2m\":[0,", "\"temperature_2m\":[\"0\","), "`hourly.temperature_2m[0]`"},
      {replaced("\"pressure_msl\":[1013.4,1013.4,1013.4,1013.4", "\"pressure_msl\":[1013.4,1013.4,1013.4,null"),
       "`hourly.pressure_msl[3]`"},
      {replaced("\"wind_speed_10m\":[2.5", "\"wind_speed_10m\":[NaN"), ""},
      {replaced("\"relative_humidity_2m\":[50", "\"relative_humidity_2m\":[150"), "`hourly.relative_humidity_2m[0]`"},
      {replaced("\"wind_direction_10m\":[180,180,180,180", "\"wind_direction_10m\":[180,180,180,-1"),
       "`hourly.wind_direction_10m[3]`"},
      {replaced("\"weather_code\":[0", "\"weather_code\":[256"), "`hourly.weather_code[0]`"},
      {hourly_answer(24 * 16 + 1), "liste trop longue à `time` : 385 valeurs, au plus 384 attendues"},
      {replaced("\"time\":[", "\"time\":3,\"x\":["), "`hourly.time`"},
  };
  for (const Row& row : forecasts) {
    SCOPED_TRACE(row.body.substr(0, 300));
    answer(FORECAST, 200, row.body);
    const std::string printed = forecast("prévisions météo londres");
    EXPECT_TRUE(printed.starts_with(decoding("").substr(0, decoding("").size() - 6))) << printed;
    EXPECT_NE(printed.find(row.detail), std::string::npos) << printed;
    EXPECT_EQ(detailed("prévisions détaillées londres"), printed);
  }
  const std::string current_body = testing::weather_fixture("open_meteo_current_londres.json");
  answer(FORECAST, 200, current_body.substr(0, current_body.find(",\"weather_code\":61")) + "}}");
  EXPECT_EQ(current("londres"), decoding("champ `weather_code` manquant dans struct Conditions à `current`"));
  answer(SEARCH, 200, R"({"results":[{"name":"Nulle part","latitude":91,"longitude":0}]})");
  EXPECT_NE(current("nulle part").find("`results[0].latitude`"), std::string::npos);
  answer(SEARCH, 200, R"({"results":{"name":"Nulle part"}})");
  EXPECT_NE(current("ailleurs").find("`results`"), std::string::npos);
}

// The service's texts reach the terminal with their controls escaped, the place's name included.
TEST_F(OpenMeteoReports, TheServicesTextsAreMadePrintable) {
  answer(SEARCH, 200,
         R"({"results":[{"name":"Pau\u001b[2J","latitude":43.3,"longitude":-0.37,"timezone":"Europe/Paris"}]})");
  answer(FORECAST, 200, testing::weather_fixture("open_meteo_current_londres.json"));
  const std::string printed = current("pau");
  EXPECT_EQ(printed.find("\x1b[2J"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Météo actuelle pour Pau"), std::string::npos) << printed;
}

}  // namespace
}  // namespace orvane
