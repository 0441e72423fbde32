// The three reports against a loopback service, byte for byte.
#include <gtest/gtest.h>

#include <regex>

#include "app/command_loop.hpp"
#include "platform/files.hpp"
#include "support/fake_services.hpp"
#include "support/weather_server.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/detailed_forecast_report.hpp"
#include "weather/forecast_report.hpp"
#include "weather/request_recognition.hpp"

namespace orvane {
namespace {

using testing::WeatherServer;

// The key is set on every session. output() fails the test if this text is ever printed, and the
// expected request targets carry it only in the appid parameter.
constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";
// The two paths the loopback server answers. Recorded targets add the query string to these.
constexpr std::string_view CURRENT = "/data/2.5/weather";
constexpr std::string_view FORECAST = "/data/2.5/forecast";
constexpr std::string_view CONFIG_PATH = "/home/marie/assistantorvaneconf.tkt";
// As the system writes it: with backslashes on Windows.
const std::string CONFIG_SHOWN = display_path(std::filesystem::path(CONFIG_PATH));

// The grey line that follows a refused key.
const std::string KEYLESS_HINT =
    "\x1b[38;2;120;120;120mAstuce : « service_meteo = open-meteo » dans le fichier de configuration "
    "(" +
    CONFIG_SHOWN + ") donne la météo sans clé.\x1b[0m\n";

// These helpers rebuild the exact bytes the reports write. green is a 24-bit foreground colour and
// basic_red the 8-colour red, each closed by the reset sequence. block frames one painted line
// with a leading newline and space and a trailing newline, as each current-weather line is
// printed.
std::string green(std::string_view text) { return "\x1b[38;2;50;145;100m" + std::string(text) + "\x1b[0m"; }
std::string block(std::string_view painted) { return "\n " + std::string(painted) + "\n"; }
std::string basic_red(std::string_view text) { return "\x1b[31m" + std::string(text) + "\x1b[0m"; }

// Each test gets a fake world that captures stdout, stderr, spoken texts, environment and input.
// It also gets a loopback weather server and a session pointed at that server.
class WeatherReports : public ::testing::Test {
 protected:
  testing::FakeWorld world;
  WeatherServer server;
  // Members are built in declaration order, so world exists before make_session is called on it.
  Session session = world.make_session();

  // Routing weather_server to the loopback base sends every report's requests to the fake.
  // config_path is what the refused-key messages show.
  WeatherReports() {
    session.settings.weather_server = server.base();
    session.settings.api_key = std::string(KEY);
    session.config_path = CONFIG_PATH;
  }

  // Registers the status and body served for a path. The tests call it again on the same path to
  // change the reply for the next report.
  void answer(std::string_view path, int status, std::string body) {
    server.answer(std::string(path), {status, std::move(body)});
  }

  std::string current(std::string city) {
    testing::run_sync(show_current_weather(session, std::move(city)));
    return output();
  }
  // The typed request is used only to derive the day count through forecast_day_count, and the
  // city is always "pau". No count or "sur 3 jours" gives three dates, while "sur 5 jours" gives
  // five.
  std::string forecast(std::string request) {
    testing::run_sync(show_forecast(session, "pau", forecast_day_count(request)));
    return output();
  }
  std::string detailed(std::string request) {
    testing::run_sync(show_detailed_forecast(session, "pau", forecast_day_count(request)));
    return output();
  }
  // What was printed since the last call; never the key.
  std::string output() {
    // Clearing world.out makes each call return only what the last report printed. The stderr
    // check means no report may write there.
    std::string text = world.out.str();
    world.out.str("");
    EXPECT_EQ(text.find(KEY), std::string::npos) << text;
    EXPECT_EQ(world.err.str(), "");
    return text;
  }
};

// The spoken texts differ from the printed ones. °C becomes °Celsius and m/s becomes "mètre par
// seconde". The sun sign is dropped but its variation selector U+FE0F stays. The last five lines
// are joined by newlines into a single spoken text.
TEST_F(WeatherReports, CurrentWeatherInSevenBlocksAndThreeSpokenTexts) {
  answer(CURRENT, 200, testing::weather_fixture("current_saint_etienne.json"));
  EXPECT_EQ(current("saint étienne"),
            block(green("Météo actuelle pour Saint-Étienne :")) + block(green("Température : 13°C")) +
                block(green("Description : ciel dégagé ☀️")) + block(green("Humidité : 58%")) +
                block(green("Pression : 1021 hPa")) + block(green("Vitesse du vent : 3.6 m/s")) +
                block(green("Direction du vent : 320°")));
  EXPECT_EQ(world.spoken, (std::vector<std::string>{
                              "Météo actuelle pour Saint-Étienne :",
                              "Température : 13°Celsius",
                              "Description : ciel dégagé \uFE0F\nHumidité : 58%\nPression : 1021 hPa\n"
                              "Vitesse du vent : 3.6 mètre par seconde\nDirection du vent : 320°",
                          }));
  // The typed city is percent-encoded as UTF-8 (space as %20, é as %C3%A9). The current-weather
  // request has units=metric but no lang parameter.
  EXPECT_EQ(server.targets(),
            std::vector<std::string>{"/data/2.5/weather?q=saint%20%C3%A9tienne&appid=" + std::string(KEY) +
                                     "&units=metric"});
}

// With voice_help off nothing is spoken. A -0.0 temperature prints "-0", an empty weather array
// leaves the description empty, and a null feels_like is accepted. 12.25 m/s keeps both decimals
// because current weather uses the shortest form, not one decimal.
TEST_F(WeatherReports, CurrentWeatherNumbersAndEmptyConditions) {
  session.settings.voice_help = false;
  answer(CURRENT, 200,
         R"({"main":{"temp":-0.0,"humidity":0,"pressure":987,"feels_like":null},"weather":[],"name":"Brest",)"
         R"("wind":{"speed":12.25,"deg":0}})");
  const std::string printed = current("brest");
  EXPECT_NE(printed.find(green("Température : -0°C")), std::string::npos) << printed;
  EXPECT_NE(printed.find(block(green("Description : "))), std::string::npos) << printed;
  EXPECT_NE(printed.find(green("Vitesse du vent : 12.25 m/s")), std::string::npos) << printed;
  EXPECT_TRUE(world.spoken.empty());

  // -2.35 is shown as typed, not rounded. A description with no known label is printed as
  // received, with no symbol added.
  answer(CURRENT, 200,
         R"({"main":{"temp":-2.35,"humidity":100,"pressure":1000},"weather":[{"description":"light intensity drizzle"}],)"
         R"("name":"Lille","wind":{"speed":0,"deg":359}})");
  const std::string drizzle = current("lille");
  EXPECT_NE(drizzle.find(green("Température : -2.35°C")), std::string::npos) << drizzle;
  EXPECT_NE(drizzle.find(green("Description : light intensity drizzle")), std::string::npos) << drizzle;
}

// Each failure is one framed basic-red line. The HTTP reason phrase follows the numeric status.
TEST_F(WeatherReports, CurrentWeatherFailuresAreFramedMessages) {
  answer(CURRENT, 404, R"({"cod":"404","message":"city not found"})");
  EXPECT_EQ(current("xyz"), block(basic_red("✨ Vedidi ✨ Impossible de trouver la ville 'xyz'. Statut : 404 Not Found")));

  // With an OS variable that names Windows, the sparkle signs are left out but their spaces stay.
  // Erasing the variable restores the default for the checks that follow.
  world.environment["OS"] = "Microsoft Windows 10 Pro";
  EXPECT_EQ(current("xyz"), block(basic_red(" Vedidi  Impossible de trouver la ville 'xyz'. Statut : 404 Not Found")));
  world.environment.erase("OS");

  // An empty city is quoted as '' and a 400 gets the same city message as a 404.
  answer(CURRENT, 400, R"({"cod":"400","message":"Nothing to geocode"})");
  EXPECT_EQ(current(""), block(basic_red("✨ Vedidi ✨ Impossible de trouver la ville ''. Statut : 400 Bad Request")));
  // A refused key is not the city's fault: the message says what to mend and where.
  answer(CURRENT, 401, R"({"cod":401,"message":"Invalid API key."})");
  // The refused-key message ends with the shown configuration path. The grey hint comes after the
  // framed block, on its own line.
  EXPECT_EQ(current("pau"), block(basic_red("✨ Vedidi ✨ Le service météo a refusé la clé API. Indiquez une clé valide "
                                            "sur la ligne « apikey » du fichier de configuration : " +
                                            CONFIG_SHOWN)) +
                                KEYLESS_HINT);

  // Humidity is decoded as an unsigned 64-bit integer, so 65.0 is refused for its written fraction
  // even though its value is whole. The message names only main.humidity, although wind is an
  // array as well. A second space precedes the decoding message.
  answer(CURRENT, 200, R"({"main":{"temp":1,"humidity":65.0,"pressure":3},"weather":[],"name":"a","wind":[1,2]})");
  EXPECT_EQ(current("pau"),
            block(basic_red("✨ Vedidi ✨  Erreur lors de la conversion du JSON : type invalide à `main.humidity` : "
                            "nombre 65.0, attendu un entier non signé de 64 bits")));

  // Nothing listens on a closed port, so the connection fails. That failure is painted in 24-bit
  // red rather than the basic red used for HTTP and decoding errors.
  session.settings.weather_server = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  EXPECT_EQ(current("pau"),
            block("\x1b[38;2;255;0;0m✨ Vedidi ✨ Erreur : impossible de se connecter à Internet. Vérifiez votre "
                  "connexion.\x1b[0m"));

  // A raw server with an empty reply accepts the connection but sends nothing usable. Only the
  // prefix is compared because the rest of the message is not fixed by the test.
  testing::RawServer closes("");
  session.settings.weather_server = closes.base();
  const std::string request_failure = current("pau");
  EXPECT_TRUE(request_failure.starts_with("\n \x1b[31m✨ Vedidi ✨ Erreur lors de la requête HTTP : ")) << request_failure;
  EXPECT_TRUE(world.spoken.empty());
}

// The forecast uses the first entry of each date for the main temperature and label. The min and
// max span the other entries of that date that are kept. The date is painted grey, temperatures in
// bold orange and the label in green, with a blank line after each date.
TEST_F(WeatherReports, ForecastShowsTheFirstEntryOfEachDate) {
  answer(FORECAST, 200, testing::weather_fixture("forecast_pau.json"));
  const std::string title = "\n" + green(" Prévisions météo pour Pau :\n ") + "\n";
  auto line = [](std::string_view date, std::string_view temperatures, std::string_view label) {
    return "\x1b[38;2;150;150;150m" + std::string(date) + "\x1b[0m : \x1b[1;38;2;255;165;0m" +
           std::string(temperatures) + "\x1b[0m, " + green(label) + "\n\n";
  };
  const std::string three_days = title + line("2025-03-14", "11.0°C (min 11.0°C / max 11.0°C)", "ciel dégagé ☀️") +
                                 line("2025-03-15", "4.0°C (min 3.5°C / max 9.8°C)", "peu nuageux 🌤️") +
                                 line("2025-03-16", "8.7°C (min 4.5°C / max 13.4°C)", "peu nuageux 🌤️");
  // No day count in the request gives the same three dates as "sur 3 jours".
  EXPECT_EQ(forecast("prévisions météo pau"), three_days);
  EXPECT_EQ(forecast("prévisions météo pau sur 3 jours"), three_days);
  const std::string five_days = forecast("prévisions météo pau sur 5 jours");
  // Five days are the three-day text followed by exactly two more dates.
  EXPECT_TRUE(five_days.starts_with(three_days));
  EXPECT_EQ(five_days.substr(three_days.size()),
            line("2025-03-17", "8.1°C (min 5.7°C / max 12.8°C)", "peu nuageux 🌤️") +
                line("2025-03-18", "7.5°C (min 6.3°C / max 12.2°C)", "peu nuageux 🌤️"));
  // Unlike current weather, the forecast request adds lang=fr, and no forecast text is spoken.
  EXPECT_EQ(server.targets().back(), "/data/2.5/forecast?q=pau&appid=" + std::string(KEY) + "&units=metric&lang=fr");
  EXPECT_TRUE(world.spoken.empty());
}

// Whole numbers, a missing felt temperature, minus zero, entries without a condition or a full
// stamp, and a date that comes back after another.
constexpr std::string_view ODD_FORECAST = R"({"list":[
  {"dt_txt":"2025-03-14 21:00:00","main":{"temp":5,"humidity":70,"pressure":1},"weather":[{"description":"ciel dégagé"}],"wind":{"speed":0,"deg":1}},
  {"dt_txt":"2025-03-15 00:00:00","main":{"temp":-12.5,"feels_like":-20.04,"humidity":100,"pressure":1},"weather":[{"description":"forte pluie"}],"wind":{"speed":10,"deg":1}},
  {"dt_txt":"2025-03-15 03:00:00","main":{"temp":-40,"humidity":1,"pressure":1},"weather":[],"wind":{"speed":1,"deg":1}},
  {"dt_txt":"2025-03-15","main":{"temp":30,"humidity":1,"pressure":1},"weather":[{"description":"orage"}],"wind":{"speed":1,"deg":1}},
  {"dt_txt":"2025-03","main":{"temp":50,"humidity":1,"pressure":1},"weather":[{"description":"orage"}],"wind":{"speed":1,"deg":1}},
  {"dt_txt":"2025-03-16 06:00:00","main":{"temp":-0.04,"feels_like":-0.0,"humidity":5,"pressure":1},"weather":[{"description":"Bruine"},{"description":"neige"}],"wind":{"speed":1.05,"deg":1}},
  {"dt_txt":"2025-03-15 09:00:00","main":{"temp":2,"feels_like":123.45,"humidity":1,"pressure":1},"weather":[{"description":"brouillard"}],"wind":{"speed":0.98,"deg":1}},
  {"dt_txt":"2025-03-17 00:00:00","main":{"temp":7.25,"humidity":1,"pressure":1},"weather":[{"description":"neige"}],"wind":{"speed":1,"deg":1}}
],"city":{"name":"Pau"}})";

// With colour off, ODD_FORECAST traces as follows: 5 prints as 5.0 and "forte pluie" maps to the
// pluie label. The -40 entry without a condition and the "2025-03" stamp are left out of the min
// and max. The date-only "2025-03-15" stamp still raises the max to 30.0. The 09:00 entry after 16
// adds no line. -0.04 rounds to -0.0, only the first condition "Bruine" is shown, without a
// symbol, and 7.25 rounds to 7.2.
TEST_F(WeatherReports, ForecastSkipsWhatItCannotShow) {
  world.services.colour = false;
  answer(FORECAST, 200, std::string(ODD_FORECAST));
  EXPECT_EQ(forecast("prévisions météo pau sur 5 jours"),
            "\n Prévisions météo pour Pau :\n \n"
            "2025-03-14 : 5.0°C (min 5.0°C / max 5.0°C), ciel dégagé ☀️\n\n"
            "2025-03-15 : -12.5°C (min -12.5°C / max 30.0°C), pluie 🌧️\n\n"
            "2025-03-16 : -0.0°C (min -0.0°C / max -0.0°C), Bruine\n\n"
            "2025-03-17 : 7.2°C (min 7.2°C / max 7.2°C), neige ❄️\n\n");

  // An empty list prints only the title and its blank line.
  answer(FORECAST, 200, R"({"list":[],"city":{"name":"Pau"}})");
  EXPECT_EQ(forecast("prévisions météo pau"), "\n Prévisions météo pour Pau :\n \n");
}

// The detailed report lists every entry of the first dates. Each date has a min/max line before a
// calendar line, and entry lines give time, temperature, felt temperature, humidity, wind in km/h
// and label. Three dates hold 17 entries in the fixture; five reach 2025-03-18 with 33 entries.
TEST_F(WeatherReports, DetailedForecastListsEveryEntryOfTheFirstDates) {
  answer(FORECAST, 200, testing::weather_fixture("forecast_pau.json"));
  const std::string printed = detailed("prévisions météo détaillées pau");
  EXPECT_TRUE(printed.starts_with("\n" + green(" Prévisions détaillées pour Pau :\n ") + "\n" +
                                  "\x1b[1;38;2;150;150;150m\n✨ Vedidi ✨  —  min 11.0°C / max 11.0°C\x1b[0m\n"
                                  "\x1b[1;38;2;200;200;200m📅 2025-03-14\x1b[0m\n"
                                  "\x1b[38;2;200;200;200m  • 21:00  |   11.0°C (ressenti   9.9°C)  |  💧71%  |  💨4.3 "
                                  "km/h  |  ciel dégagé ☀️\x1b[0m\n"
                                  "\x1b[1;38;2;150;150;150m\n✨ Vedidi ✨  —  min 3.5°C / max 9.8°C\x1b[0m\n"
                                  "\x1b[1;38;2;200;200;200m📅 2025-03-15\x1b[0m\n"))
      << printed;
  EXPECT_NE(printed.find("\x1b[38;2;200;200;200m  • 09:00  |   12.3°C (ressenti  11.0°C)  |  💧81%  |  💨13.0 km/h  "
                         "|  bruine légère\x1b[0m\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("min 4.5°C / max 13.4°C"), std::string::npos);
  EXPECT_EQ(printed.find("2025-03-17"), std::string::npos);
  EXPECT_TRUE(printed.ends_with("ciel dégagé ☀️\x1b[0m\n\n")) << printed;
  std::size_t entries = 0;
  // The entry marker is counted with find from one past each match, so every bullet is counted
  // once.
  for (std::size_t at = printed.find("  • "); at != std::string::npos; at = printed.find("  • ", at + 1)) ++entries;
  EXPECT_EQ(entries, 17U);

  const std::string five = detailed("prévisions météo détaillées pau sur 5 jours");
  EXPECT_NE(five.find("📅 2025-03-18"), std::string::npos);
  EXPECT_EQ(five.find("📅 2025-03-19"), std::string::npos);
  std::size_t five_entries = 0;
  for (std::size_t at = five.find("  • "); at != std::string::npos; at = five.find("  • ", at + 1)) ++five_entries;
  EXPECT_EQ(five_entries, 33U);
  EXPECT_TRUE(world.spoken.empty());
}

TEST_F(WeatherReports, DetailedForecastOddEntries) {
  world.services.colour = false;
  answer(FORECAST, 200, std::string(ODD_FORECAST));
  const std::string header_14 = "\n\n✨ Vedidi ✨  —  min 5.0°C / max 5.0°C\n📅 2025-03-14\n"
                                "  • 21:00  |    5.0°C (ressenti   5.0°C)  |  💧70%  |  💨0.0 km/h  |  ciel dégagé ☀️\n";
  const std::string header_15 = "\n✨ Vedidi ✨  —  min -12.5°C / max 2.0°C\n📅 2025-03-15\n"
                                "  • 00:00  |  -12.5°C (ressenti -20.0°C)  |  💧100%  |  💨36.0 km/h  |  pluie 🌧️\n";
  const std::string header_16 = "\n✨ Vedidi ✨  —  min -0.0°C / max -0.0°C\n📅 2025-03-16\n"
                                "  • 06:00  |   -0.0°C (ressenti  -0.0°C)  |  💧5%  |  💨3.8 km/h  |  Bruine\n";
  const std::string title = "\n Prévisions détaillées pour Pau :\n ";
  EXPECT_EQ(detailed("prévisions détaillées pau"), title + header_14 + header_15 + header_16 + "\n");
  // With five days, the 09:00 entry of the 15th is listed after the 16th's entry rather than under
  // its own date. "brouillard" maps to the brume label.
  EXPECT_EQ(detailed("prévisions détaillées pau 5 jours"),
            title + header_14 + header_15 + header_16 +
                "  • 09:00  |    2.0°C (ressenti 123.5°C)  |  💧1%  |  💨3.5 km/h  |  brume 🌫️\n"
                "\n✨ Vedidi ✨  —  min 7.2°C / max 7.2°C\n📅 2025-03-17\n"
                "  • 00:00  |    7.2°C (ressenti   7.2°C)  |  💧1%  |  💨3.6 km/h  |  neige ❄️\n\n");

  world.environment["OS"] = "Windows 10";
  // An empty list gives the title and a closing blank line, with no date header.
  answer(FORECAST, 200, R"({"list":[],"city":{"name":"Pau"}})");
  EXPECT_EQ(detailed("prévisions détaillées pau"), title + "\n\n");
}

// Forecast failures from the service, including a refused key, are a plain line after the forecast
// prefix and are not framed. Decoding, connection and request failures keep the framed form used
// for current weather.
TEST_F(WeatherReports, ForecastFailuresAreShownAndTheAssistantGoesOn) {
  answer(FORECAST, 401, R"({"cod":401,"message":"Invalid API key."})");
  const std::string refused =
      "Erreur lors de la récupération des prévisions : le service météo a refusé la clé API. Indiquez une clé valide "
      "sur la ligne « apikey » du fichier de configuration : " +
      CONFIG_SHOWN + "\n" + KEYLESS_HINT;
  EXPECT_EQ(forecast("prévisions météo pau"), refused);
  EXPECT_EQ(detailed("prévisions détaillées pau"), refused);
  answer(FORECAST, 429, R"({"cod":429})");
  // A 429 is shown as the status code and reason phrase only.
  EXPECT_EQ(forecast("prévisions météo pau"), "Erreur lors de la récupération des prévisions : 429 Too Many Requests\n");

  answer(FORECAST, 200, R"({"list":[{"dt_txt":"x"}],"city":{"name":"Pau"}})");
  // A missing field names the struct and the list index where decoding stopped.
  const std::string decoding =
      block(basic_red("✨ Vedidi ✨  Erreur lors de la conversion du JSON : champ `main` manquant dans "
                      "struct ForecastEntry à `list[0]`"));
  EXPECT_EQ(forecast("prévisions météo pau"), decoding);
  EXPECT_EQ(detailed("prévisions détaillées pau"), decoding);

  session.settings.weather_server = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  const std::string connection =
      block("\x1b[38;2;255;0;0m✨ Vedidi ✨ Erreur : impossible de se connecter à Internet. Vérifiez votre "
            "connexion.\x1b[0m");
  EXPECT_EQ(forecast("prévisions météo pau"), connection);
  EXPECT_EQ(detailed("prévisions détaillées pau"), connection);

  testing::RawServer closes("");
  session.settings.weather_server = closes.base();
  EXPECT_TRUE(forecast("prévisions météo pau").starts_with("\n \x1b[31m✨ Vedidi ✨ Erreur lors de la requête HTTP : "));
}

// Without a real key nothing is sent: each report answers with startup's warning in its own form.
TEST_F(WeatherReports, NoRealKeySendsNoRequest) {
  answer(CURRENT, 200, testing::weather_fixture("current_saint_etienne.json"));
  answer(FORECAST, 200, testing::weather_fixture("forecast_pau.json"));
  for (const std::string_view key : {"", "000000000000000"}) {
    SCOPED_TRACE(key);
    session.settings.api_key = std::string(key);
    EXPECT_EQ(current("saint étienne"),
              block(basic_red("✨ Vedidi ✨ Aucune vraie clé API renseignée. La météo ne sera pas affichée.")));
    const std::string warning =
        "Erreur lors de la récupération des prévisions : Aucune vraie clé API renseignée. La météo ne sera pas "
        "affichée.\n";
    EXPECT_EQ(forecast("prévisions météo pau"), warning);
    EXPECT_EQ(detailed("prévisions détaillées pau"), warning);
  }
  // No target is recorded for either key, so the key is checked before any request is sent.
  EXPECT_TRUE(server.targets().empty());
  EXPECT_TRUE(world.spoken.empty());
}

// Our own colour sequences, and nothing else that a terminal would act on.
std::string without_our_colours(const std::string& printed) {
  // Matches only the reset, bold, basic red and blue, and 24-bit sequences the reports write.
  // Removing them leaves only text that came from the service or the user.
  static const std::regex OUR_SEQUENCES(R"(\x1b\[(0|1|31|34|1;34|38;2;[0-9]+;[0-9]+;[0-9]+|1;38;2;[0-9]+;[0-9]+;[0-9]+)m)");
  return std::regex_replace(printed, OUR_SEQUENCES, "");
}

// Flags C0 controls other than newline, and DEL. It also flags the UTF-8 forms of U+009B and
// U+009D, which some terminals treat as the start of a control sequence.
bool has_control(std::string_view text) {
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f') return true;
  return text.find("\xc2\x9b") != std::string_view::npos || text.find("\xc2\x9d") != std::string_view::npos;
}

// A hostile service cannot drive the terminal: its names, conditions, time stamps and the texts
// its answers put into failure messages are printed with their controls escaped.
TEST_F(WeatherReports, ServiceTextsReachTheTerminalWithoutControls) {
  const std::string hostile = R"(Pau\u001b]0;pwned\u0007\u001b[2J\u009b1m)";
  answer(CURRENT, 200,
         R"({"main":{"temp":1,"humidity":2,"pressure":3},"weather":[{"description":"\u001b]52;c;aGk=\u0007"}],)"
         R"("name":")" + hostile + R"(","wind":[1,2]})");
  const std::string printed = current("pau");
  EXPECT_FALSE(has_control(without_our_colours(printed))) << printed;
  EXPECT_NE(printed.find(green("Météo actuelle pour Pau\\u{1b}]0;pwned\\u{7}\\u{1b}[2J\\u{9b}1m :")),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find(green("Description : \\u{1b}]52;c;aGk=\\u{7}")), std::string::npos) << printed;
  // Spoken texts must also carry no control characters.
  for (const std::string& spoken : world.spoken) EXPECT_FALSE(has_control(spoken)) << spoken;

  // The stamp, the main array and the description all carry controls or wrong types. Whatever
  // either report prints, the city and description must appear only in escaped form.
  answer(FORECAST, 200,
         R"({"list":[{"dt_txt":"2025-03-14 21:00:00\u001b[2J","main":[1,2,3,null],"weather":[{"description":"\u001b[8m"}],)"
         R"("wind":[1,2]}],"city":{"name":")" + hostile + R"("}})");
  for (const std::string& report : {forecast("prévisions météo pau"), detailed("prévisions détaillées pau")}) {
    EXPECT_FALSE(has_control(without_our_colours(report))) << report;
    EXPECT_NE(report.find("Pau\\u{1b}]0;pwned\\u{7}\\u{1b}[2J"), std::string::npos) << report;
    EXPECT_NE(report.find("\\u{1b}[8m"), std::string::npos) << report;
  }

  // Failure messages quote the service's values and the typed city: escaped as well.
  answer(CURRENT, 200, R"({"main":{"temp":"\u001b[2J","humidity":2,"pressure":3},"weather":[],"name":"a","wind":[1,2]})");
  const std::string decoding = current("pau");
  EXPECT_FALSE(has_control(without_our_colours(decoding))) << decoding;
  EXPECT_NE(decoding.find("texte \"\\u{1b}[2J\""), std::string::npos) << decoding;
  answer(CURRENT, 404, "{}");
  // The typed city is quoted back in the 404 message with the same escaping.
  const std::string unknown = current("ly\x1b[2Jon");
  EXPECT_FALSE(has_control(without_our_colours(unknown))) << unknown;
  EXPECT_NE(unknown.find("'ly\\u{1b}[2Jon'"), std::string::npos) << unknown;
}

TEST_F(WeatherReports, TheLoopRoutesWeatherLinesAndGoesOn) {
  world.services.colour = false;
  answer(CURRENT, 200, testing::weather_fixture("current_saint_etienne.json"));
  answer(FORECAST, 500, R"({"cod":"500","message":"Internal error"})");
  // The first line names no city the loop can use and gets the missing-city hint. The second is
  // mixed case with extra spaces and still reaches current weather. The last two both meet the
  // 500.
  world.input = {"Prévisions météo Paris ?", "  QUELLE est la MÉTÉO à Saint Étienne ", "météo sur 5 jours pau",
                 "prévisions météo détaillées pau"};
  // run_sync yields an empty result if the loop never finished. Here it must end because input ran
  // out.
  const auto ended = testing::run_sync(run_command_loop(session));
  ASSERT_TRUE(ended);
  EXPECT_EQ(*ended, Turn::end_of_input);
  const std::string printed = output();
  // Loop replies carry the assistant's name prefix after a newline and a space.
  EXPECT_NE(printed.find("\n Marie: Ville introuvable dans la requête. Exemple: « météo sur 5 jours Pau »\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("Météo actuelle pour Saint-Étienne :"), std::string::npos);
  EXPECT_NE(printed.find("\n Marie: Erreur lors de la récupération des prévisions : 500 Internal Server Error\n"
                         "\n Marie: Erreur lors de la récupération des prévisions : 500 Internal Server Error\n"),
            std::string::npos)
      << printed;
  const std::string key(KEY);
  // Exactly three requests are sent, because the first line sends none. The mixed-case city
  // arrives lowered and encoded as in the first test.
  EXPECT_EQ(server.targets(),
            (std::vector<std::string>{"/data/2.5/weather?q=saint%20%C3%A9tienne&appid=" + key + "&units=metric",
                                      "/data/2.5/forecast?q=pau&appid=" + key + "&units=metric&lang=fr",
                                      "/data/2.5/forecast?q=pau&appid=" + key + "&units=metric&lang=fr"}));
}

}  // namespace
}  // namespace orvane
