// Weather requests typed into the built program, answered by a loopback service.
#include <gtest/gtest.h>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;
using testing::WeatherServer;

// Configuration values are read lower-cased, so the key is written that way.
constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";

// Each test gets a fresh home and a loopback service that serves a current-weather fixture and a
// forecast fixture; tests that need other answers replace them before running.
class WeatherProgram : public ::testing::Test {
 protected:
  TempDir home;
  WeatherServer server;

  WeatherProgram() {
    server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
    server.answer("/data/2.5/forecast", {200, testing::weather_fixture("forecast_pau.json")});
  }

  // Rewrites the whole configuration on each call, with the fixed key, any extra lines from
  // extra_config, and the loopback address unless weather_server names another. Every run must
  // exit with 0, and the key must appear in neither output stream.
  testing::ProgramRun run(const std::string& input, std::string_view extra_config = "",
                          std::string weather_server = "") {
    if (weather_server.empty()) weather_server = server.base();
    testing::write_config(home.path(),
                          "afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant = Vedidi\n"
                          "votre_nom = Marie\napikey = " +
                              std::string(KEY) + "\nserveur_meteo = " + weather_server + "\n" +
                              std::string(extra_config));
    auto ran = testing::run_orvane(ProgramSetup{
        .input = input, .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.find(KEY), std::string::npos);
    EXPECT_EQ(ran.err.find(KEY), std::string::npos);
    return ran;
  }

  // Builds the expected request target from a city that is already percent-encoded. For example,
  // target("/data/2.5/forecast", "pau", "&lang=fr") gives
  // /data/2.5/forecast?q=pau&appid=<KEY>&units=metric&lang=fr.
  std::string target(std::string_view path, std::string_view city, std::string_view extra = "") const {
    return std::string(path) + "?q=" + std::string(city) + "&appid=" + std::string(KEY) + "&units=metric" +
           std::string(extra);
  }
};

// The current-weather answer built from the Saint-Étienne fixture, shared by the typed request and
// the startup report.
constexpr std::string_view SAINT_ETIENNE_REPORT =
    "\n Météo actuelle pour Saint-Étienne :\n"
    "\n Température : 13°C\n"
    "\n Description : ciel dégagé ☀️\n"
    "\n Humidité : 58%\n"
    "\n Pression : 1021 hPa\n"
    "\n Vitesse du vent : 3.6 m/s\n"
    "\n Direction du vent : 320°\n";

TEST_F(WeatherProgram, CurrentWeatherOfATypedCity) {
  const auto ran = run("quelle est la météo à saint étienne\n");
  EXPECT_EQ(ran.err, "");
  EXPECT_TRUE(ran.out.ends_with("\n Marie: " + std::string(SAINT_ETIENNE_REPORT) + "\n Marie: \n")) << ran.out;
  // The city is sent lowercased and percent-encoded as UTF-8: the space becomes %20 and é becomes
  // %C3%A9. The current-weather request carries no lang parameter.
  EXPECT_EQ(server.targets(), std::vector<std::string>{target("/data/2.5/weather", "saint%20%C3%A9tienne")});
}

TEST_F(WeatherProgram, FiveDayForecast) {
  const auto ran = run("prévisions météo pau sur 5 jours\n");
  // Five dated lines, each giving a day's temperature with its minimum, maximum and description,
  // between one prompt and the next.
  EXPECT_TRUE(ran.out.ends_with("\n Marie: \n Prévisions météo pour Pau :\n \n"
                                "2025-03-14 : 11.0°C (min 11.0°C / max 11.0°C), ciel dégagé ☀️\n\n"
                                "2025-03-15 : 4.0°C (min 3.5°C / max 9.8°C), peu nuageux 🌤️\n\n"
                                "2025-03-16 : 8.7°C (min 4.5°C / max 13.4°C), peu nuageux 🌤️\n\n"
                                "2025-03-17 : 8.1°C (min 5.7°C / max 12.8°C), peu nuageux 🌤️\n\n"
                                "2025-03-18 : 7.5°C (min 6.3°C / max 12.2°C), peu nuageux 🌤️\n\n"
                                "\n Marie: \n"))
      << ran.out;
  // Forecast requests add lang=fr after units=metric.
  EXPECT_EQ(server.targets(), std::vector<std::string>{target("/data/2.5/forecast", "pau", "&lang=fr")});
}

TEST_F(WeatherProgram, DetailedForecast) {
  const auto ran = run("prévisions météo détaillées pau\n");
  // Each day opens with the assistant's name and the day's range, then a date line, then one line
  // per reading with time, temperature, felt temperature, humidity, wind in km/h and description.
  EXPECT_NE(ran.out.find("\n Marie: \n Prévisions détaillées pour Pau :\n \n"
                         "\n✨ Vedidi ✨  —  min 11.0°C / max 11.0°C\n📅 2025-03-14\n"
                         "  • 21:00  |   11.0°C (ressenti   9.9°C)  |  💧71%  |  💨4.3 km/h  |  ciel dégagé ☀️\n"
                         "\n✨ Vedidi ✨  —  min 3.5°C / max 9.8°C\n📅 2025-03-15\n"
                         "  • 00:00  |    4.0°C (ressenti   2.3°C)  |  💧88%  |  💨3.8 km/h  |  peu nuageux 🌤️\n"),
            std::string::npos)
      << ran.out;
  EXPECT_TRUE(ran.out.ends_with("ciel dégagé ☀️\n\n\n Marie: \n")) << ran.out;
  // The detailed report stops before 2025-03-17, a day the five-day report still lists.
  EXPECT_EQ(ran.out.find("📅 2025-03-17"), std::string::npos);
  EXPECT_EQ(server.targets(), std::vector<std::string>{target("/data/2.5/forecast", "pau", "&lang=fr")});
}

TEST_F(WeatherProgram, StartupWeatherComesBeforeTheFirstQuestion) {
  // With no input the session ends right after startup; the extra lines turn on the startup report
  // for a default city.
  const auto ran = run("", "afficher_la_meteo_au_demarrage = oui\nville_par_defaut = Saint-Étienne\n");
  const std::size_t greeting = ran.out.find(", bienvenue sur l'assistant Orvane !\n");
  const std::size_t announcement =
      ran.out.find("\n ✨ Vedidi ✨ Affichage automatique de la météo pour la ville : Saint-Étienne\n");
  const std::size_t report = ran.out.find(SAINT_ETIENNE_REPORT);
  // The end of the first question's prompt, which must come after the report.
  const std::size_t prompt = ran.out.find(" ?\n\n Marie: ");
  ASSERT_NE(greeting, std::string::npos) << ran.out;
  ASSERT_NE(announcement, std::string::npos) << ran.out;
  ASSERT_NE(report, std::string::npos) << ran.out;
  ASSERT_NE(prompt, std::string::npos) << ran.out;
  EXPECT_LT(greeting, announcement);
  // The announcement is followed directly by the report, with nothing printed between them.
  EXPECT_EQ(announcement + std::string_view("\n ✨ Vedidi ✨ Affichage automatique de la météo pour la ville : "
                                            "Saint-Étienne\n").size(),
            report);
  EXPECT_LT(report, prompt);
  // Shown as written, asked for lower-cased.
  EXPECT_EQ(server.targets(), std::vector<std::string>{target("/data/2.5/weather", "saint-%C3%A9tienne")});
}

TEST_F(WeatherProgram, FailuresAreShownAndTheConversationGoesOn) {
  // A port with nothing listening, so every request fails to connect.
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  // Three commands are typed; after a connection failure the next line is still read, and the run
  // helper still requires exit status 0.
  const auto ran = run("prévisions météo pau\nprévisions météo paris ?\nmétéo à pau\n", "", nowhere);
  const std::string no_connection =
      "\n ✨ Vedidi ✨ Erreur : impossible de se connecter à Internet. Vérifiez votre connexion.\n";
  // The middle command, Paris followed by ' ?', gets the city-not-found message without the
  // assistant's prefix, while the other two show the connection error.
  EXPECT_TRUE(ran.out.ends_with("\n Marie: " + no_connection +
                                "\n Marie: Ville introuvable dans la requête. Exemple: « météo sur 5 jours Pau »\n"
                                "\n Marie: " + no_connection + "\n Marie: \n"))
      << ran.out;
  // Failures are written to standard output only.
  EXPECT_EQ(ran.err, "");
}

TEST_F(WeatherProgram, StatusFailures) {
  server.answer("/data/2.5/weather", {401, R"({"cod":401,"message":"Invalid API key."})"});
  server.answer("/data/2.5/forecast", {404, R"({"cod":"404","message":"city not found"})"});
  const auto ran = run("météo de xyz\nprévisions météo xyz\n");
  // The configuration file that the message names sits directly in the home.
  const std::string config = (home / "assistantorvaneconf.tkt").string();
  // A refused key names the configuration file's path and suggests the keyless service; the
  // forecast error ends with the status code and its reason phrase.
  EXPECT_TRUE(ran.out.ends_with("\n Marie: \n ✨ Vedidi ✨ Le service météo a refusé la clé API. Indiquez une clé valide "
                                "sur la ligne « apikey » du fichier de configuration : " + config + "\n"
                                "Astuce : « service_meteo = open-meteo » dans le fichier de configuration (" + config +
                                ") donne la météo sans clé.\n"
                                "\n Marie: Erreur lors de la récupération des prévisions : 404 Not Found\n"
                                "\n Marie: \n"))
      << ran.out;
}

// The placeholder key of the default file: the warning at startup, the same warning for each
// weather command, and not one request.
TEST_F(WeatherProgram, NoRealKeySendsNothing) {
  // The configuration is written directly rather than through run, which would add the fixed key;
  // the startup report is turned on here, yet it must not appear.
  testing::write_config(home.path(),
                        "afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant = Vedidi\n"
                        "votre_nom = Marie\napikey =000000000000000\nafficher_la_meteo_au_demarrage = oui\n"
                        "serveur_meteo = " +
                            server.base() + "\n");
  const auto ran = testing::run_orvane(ProgramSetup{
      .input = "météo à pau\nprévisions météo pau\nprévisions météo détaillées pau\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
  EXPECT_EQ(ran.status, 0) << ran.err;
  const std::string warning = "Aucune vraie clé API renseignée. La météo ne sera pas affichée.";
  // The warning goes to standard error once, at startup, together with the tip about the keyless
  // service.
  EXPECT_EQ(ran.err, "⚠️  " + warning + "\nAstuce : « service_meteo = open-meteo » dans le fichier de configuration (" +
                        (home / "assistantorvaneconf.tkt").string() + ") donne la météo sans clé.\n");
  EXPECT_EQ(ran.out.find("Affichage automatique"), std::string::npos) << ran.out;
  // Each of the three commands answers with the warning in place of a report: the current-weather
  // one with the assistant's prefix, and the two forecasts as a forecast error.
  EXPECT_TRUE(ran.out.ends_with("\n Marie: \n ✨ Vedidi ✨ " + warning + "\n"
                                "\n Marie: Erreur lors de la récupération des prévisions : " + warning + "\n"
                                "\n Marie: Erreur lors de la récupération des prévisions : " + warning + "\n"
                                "\n Marie: \n"))
      << ran.out;
  EXPECT_TRUE(server.targets().empty());
}

// The keyless service, chosen in the file with no key at all: the three reports, no warning,
// and the city located once for the whole session.
TEST_F(WeatherProgram, KeylessServiceGivesTheThreeReports) {
  // The keyless service locates the city through a search endpoint and reads the values from a
  // forecast endpoint.
  server.answer("/v1/search", {200, testing::weather_fixture("open_meteo_search_londres.json")});
  server.answer("/v1/forecast", {200, testing::weather_fixture("open_meteo_current_londres.json")});
  // There is no apikey line at all; both service addresses point at the same loopback service.
  testing::write_file(home / "assistantorvaneconf.tkt",
                      "afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant = Vedidi\n"
                      "votre_nom = Marie\nservice_meteo = open-meteo\nserveur_open_meteo = " + server.base() +
                          "\nserveur_geocodage = " + server.base() + "\n");
  // The first session asks for current weather only.
  const auto current = testing::run_orvane(ProgramSetup{
      .input = "météo à londres\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
  EXPECT_EQ(current.status, 0) << current.err;
  EXPECT_EQ(current.err, "");
  EXPECT_TRUE(current.out.ends_with("\n Marie: \n Météo actuelle pour Londres :\n"
                                    "\n Température : 8.4°C\n"
                                    "\n Description : légère pluie 🌦️\n"
                                    "\n Humidité : 81%\n"
                                    "\n Pression : 1020 hPa\n"
                                    "\n Vitesse du vent : 3.61 m/s\n"
                                    "\n Direction du vent : 250°\n"
                                    "\n Marie: \n"))
      << current.out;

  // The hourly fixture replaces the current one before a second session asks for both forecasts.
  server.answer("/v1/forecast", {200, testing::weather_fixture("open_meteo_hourly_londres.json")});
  const auto forecasts = testing::run_orvane(ProgramSetup{
      .input = "prévisions météo londres\nprévisions météo détaillées londres\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
  EXPECT_EQ(forecasts.status, 0) << forecasts.err;
  EXPECT_EQ(forecasts.err, "");
  EXPECT_NE(forecasts.out.find("\n Marie: \n Prévisions météo pour Londres :\n \n"
                               "2025-03-14 : 4.2°C (min 4.2°C / max 12.6°C), ciel dégagé ☀️\n\n"
                               "2025-03-15 : 4.2°C (min 4.2°C / max 12.6°C), forte pluie 🌧️💧\n\n"),
            std::string::npos)
      << forecasts.out;
  // A detailed line built from the keyless data keeps the same layout as with the other service.
  EXPECT_NE(forecasts.out.find("  • 21:00  |   12.6°C (ressenti  12.6°C)  |  💧71%  |  💨11.2 km/h  |  pluie 🌧️\n"),
            std::string::npos)
      << forecasts.out;
  const auto targets = server.targets();
  ASSERT_EQ(targets.size(), 5U);
  // The search sends the typed name lowercased and asks for one result, in French, as JSON.
  EXPECT_EQ(targets[0], "/v1/search?name=londres&count=1&language=fr&format=json");
  // The coordinates found by the search are reused for the current-weather request.
  EXPECT_TRUE(targets[1].starts_with("/v1/forecast?latitude=51.50853&longitude=-0.12574&current=")) << targets[1];
  // A new session locates the city again, then both forecasts are one request each.
  EXPECT_EQ(targets[2], targets[0]);
  // The forecasts ask for hourly values at the same coordinates.
  EXPECT_TRUE(targets[3].starts_with("/v1/forecast?latitude=51.50853&longitude=-0.12574&hourly=")) << targets[3];
  EXPECT_EQ(targets[4], targets[3]);
}

// A hostile service answers a city name made of terminal sequences: they arrive escaped.
TEST_F(WeatherProgram, HostileCityNameArrivesEscaped) {
  // The name holds ESC and BEL characters written as JSON escapes, which form terminal sequences
  // once decoded.
  server.answer("/data/2.5/weather",
                {200, R"({"main":{"temp":1,"humidity":2,"pressure":3},"weather":[{"description":"clear sky"}],)"
                      R"("name":"Pau\u001b]0;pwned\u0007\u001b[2J","wind":{"speed":1,"deg":2}})"});
  const auto ran = run("météo à pau\n");
  EXPECT_NE(ran.out.find("\n Météo actuelle pour Pau\\u{1b}]0;pwned\\u{7}\\u{1b}[2J :\n"), std::string::npos) << ran.out;
  // No raw ESC or BEL byte reaches standard output.
  EXPECT_EQ(ran.out.find('\x1b'), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find('\x07'), std::string::npos) << ran.out;
}

}  // namespace
}  // namespace orvane
