// Weather questions and the conversation's follow-ups typed into the built program, answered
// from loopback services.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;
using testing::WeatherServer;

constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";
constexpr std::string_view SETTINGS =
    "afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant = Vedidi\nvotre_nom = Marie\n";

class WeatherQuestionsProgram : public ::testing::Test {
 protected:
  TempDir home;
  WeatherServer server;

  testing::ProgramRun run(const std::string& config, const std::string& input,
                          std::vector<std::string> arguments = {}, int status = 0) {
    testing::write_config(home.path(), std::string(SETTINGS) + config);
    arguments.insert(arguments.begin(), ORVANE_BINARY);
    auto ran = testing::run_program(
        arguments,
        ProgramSetup{.input = input, .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
    EXPECT_EQ(ran.status, status) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out.find(KEY), std::string::npos);
    return ran;
  }

  std::string keyed_config(std::string_view extra) const {
    return "apikey = " + std::string(KEY) + "\nserveur_meteo = " + server.base() + "\n" + std::string(extra);
  }
};

TEST_F(WeatherQuestionsProgram, ForgivingModeAnswersInOneLine) {
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  const auto ran = run(keyed_config("comprehension_souple = oui\n"),
                       "fait-il froid à Saint-Étienne ?\ny a-t-il du vent à saint-étienne\n");
  EXPECT_TRUE(ran.out.ends_with("\n Marie: \n ✨ Vedidi ✨ Non, il fait 13 °C à Saint-Étienne, ressenti 11.87 °C.\n"
                                "\n Marie: \n ✨ Vedidi ✨ Non, à Saint-Étienne le vent souffle à 3.6 m/s, de direction "
                                "nord-ouest (320°).\n\n Marie: \n"))
      << ran.out;
  EXPECT_EQ(server.targets().size(), 2U);
}

TEST_F(WeatherQuestionsProgram, DefaultModeAnswersWhatWouldReachTheSearchOffer) {
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  const auto ran = run(keyed_config(""), "l'indice uv à lyon\nquelle est l'humidité à lyon\n");
  EXPECT_TRUE(ran.out.ends_with("\n Marie: \n ✨ Vedidi ✨ L'indice UV n'est pas disponible auprès de ce service météo.\n"
                                "\n Marie: \n ✨ Vedidi ✨ À Saint-Étienne, l'humidité est de 58 %.\n\n Marie: \n"))
      << ran.out;
  EXPECT_EQ(ran.out.find("Voulez-vous que je recherche"), std::string::npos) << ran.out;
}

// Hourly answers of the keyless service over eight days from yesterday, raining every day from
// 9 h to 15 h: whatever day the machine's clock says, tomorrow is among them.
std::string rainy_week() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  std::string time, temperature, humidity, pressure, speed, direction, code, rain;
  for (int i = 0; i < 8 * 24; ++i) {
    const std::string_view comma = i == 0 ? "" : ",";
    const std::chrono::year_month_day day{today - std::chrono::days(1) + std::chrono::days(i / 24)};
    const int hour = i % 24;
    const bool raining = hour >= 9 && hour < 15;
    time += fmt::format("{}\"{:04}-{:02}-{:02}T{:02}:00\"", comma, static_cast<int>(day.year()),
                        static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()), hour);
    temperature += fmt::format("{}12", comma);
    humidity += fmt::format("{}70", comma);
    pressure += fmt::format("{}1010", comma);
    speed += fmt::format("{}3", comma);
    direction += fmt::format("{}90", comma);
    code += fmt::format("{}{}", comma, raining ? 63 : 0);
    rain += fmt::format("{}{}", comma, raining ? 0.8 : 0);
  }
  return fmt::format(R"({{"hourly":{{"time":[{}],"temperature_2m":[{}],"relative_humidity_2m":[{}],)"
                     R"("pressure_msl":[{}],"wind_speed_10m":[{}],"wind_direction_10m":[{}],"weather_code":[{}],)"
                     R"("rain":[{}]}}}})",
                     time, temperature, humidity, pressure, speed, direction, code, rain);
}

TEST_F(WeatherQuestionsProgram, KeylessServiceAnswersForTomorrow) {
  server.answer("/v1/search", {200, testing::weather_fixture("open_meteo_search_londres.json")});
  server.answer("/v1/forecast", {200, rainy_week()});
  const auto ran = run("service_meteo = open-meteo\ncomprehension_souple = oui\nserveur_open_meteo = " + server.base() +
                           "\nserveur_geocodage = " + server.base() + "\n",
                       "va-t-il pleuvoir demain à Londres ?\n");
  EXPECT_TRUE(ran.out.ends_with(
      "\n Marie: \n ✨ Vedidi ✨ Oui, de la pluie est prévue demain à Londres entre 9 h et 15 h.\n\n Marie: \n"))
      << ran.out;
  const auto targets = server.targets();
  ASSERT_EQ(targets.size(), 2U);
  EXPECT_TRUE(targets[1].find("&hourly=") != std::string::npos) << targets[1];
}

// The 3-hour forecast of the keyed service from yesterday on, for a week, in UTC: each day's
// temperature is 10 °C plus its number (yesterday 10, today 11, tomorrow 12...).
std::string week_in_three_hours() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  std::string list;
  for (int i = 0; i < 7 * 8; ++i) {
    const auto day = today - std::chrono::days(1) + std::chrono::days(i / 8);
    const std::chrono::year_month_day date{day};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch()).count() + (i % 8) * 10800;
    list += fmt::format(R"({}{{"dt":{},"main":{{"temp":{},"feels_like":{},"pressure":1015,"humidity":60}},)"
                        R"("weather":[{{"description":"ciel dégagé"}}],"wind":{{"speed":2,"deg":90}},)"
                        R"("dt_txt":"{:04}-{:02}-{:02} {:02}:00:00"}})",
                        i == 0 ? "" : ",", seconds, 10 + i / 8, 10 + i / 8, static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), (i % 8) * 3);
  }
  return R"({"list":[)" + list + R"(],"city":{"name":"Pau","timezone":0}})";
}

std::string date_after_today(int days) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) +
                                         std::chrono::days(days)};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

// The cities the weather service was asked for, in order.
std::vector<std::string> cities_asked(const WeatherServer& server) {
  std::vector<std::string> cities;
  for (const std::string& target : server.targets()) {
    const std::size_t at = target.find("q=");
    if (at == std::string::npos) continue;
    cities.push_back(target.substr(at + 2, target.find('&', at) - at - 2));
  }
  return cities;
}

using ConversationProgram = WeatherQuestionsProgram;

TEST_F(ConversationProgram, OneShotLinesFollowOnFromEachOther) {
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  server.answer("/data/2.5/forecast", {200, week_in_three_hours()});
  const auto ran = run(keyed_config(""), "",
                       {"-c", "météo à Lyon", "-c", "et demain ?", "-c", "et à Marseille ?", "-c", "et sur 5 jours ?",
                        "-c", "encore", "-c", "et l'heure ?"});
  EXPECT_EQ(cities_asked(server),
            (std::vector<std::string>{"lyon", "lyon", "marseille", "marseille", "marseille"}));
  // "et demain ?": tomorrow's line alone, under its own title.
  const std::size_t tomorrow = ran.out.find(" Prévisions météo pour Pau, demain :\n \n" + date_after_today(1) +
                                            " : 12.0°C (min 12.0°C / max 12.0°C), ");
  ASSERT_NE(tomorrow, std::string::npos) << ran.out;
  // "et à Marseille ?" after a day asks for that day there too; "et sur 5 jours ?" for the whole report.
  EXPECT_NE(ran.out.find("Pau, demain :", tomorrow + 1), std::string::npos) << ran.out;
  const std::size_t five_days = ran.out.find(" Prévisions météo pour Pau :\n");
  ASSERT_NE(five_days, std::string::npos) << ran.out;
  const std::string days_alone = ran.out.substr(tomorrow, five_days - tomorrow);
  EXPECT_EQ(days_alone.find(date_after_today(0)), std::string::npos) << days_alone;
  EXPECT_EQ(days_alone.find(date_after_today(2)), std::string::npos) << days_alone;
  EXPECT_NE(ran.out.find(date_after_today(3) + " :", five_days), std::string::npos) << ran.out;
  // "encore" gave the 5 days again, and the clock answered the last line.
  EXPECT_NE(ran.out.find(" Prévisions météo pour Pau :\n", five_days + 1), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("L'heure actuelle est"), std::string::npos) << ran.out;
}

TEST_F(ConversationProgram, FollowUpsComeBeforeTheCalculatorAndTheClock) {
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  server.answer("/data/2.5/forecast", {200, week_in_three_hours()});
  // The hyphen of "après-demain" would reach the calculator, "heure" the clock.
  const auto ran = run(keyed_config(""), "météo à Lyon\net après-demain ?\net heure par heure ?\n");
  EXPECT_EQ(cities_asked(server), (std::vector<std::string>{"lyon", "lyon", "lyon"}));
  EXPECT_NE(ran.out.find(" Prévisions météo pour Pau, après-demain :\n \n" + date_after_today(2) + " : 13.0°C"),
            std::string::npos)
      << ran.out;
  EXPECT_EQ(ran.out.find("L'heure actuelle"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find("Voulez-vous que je recherche"), std::string::npos) << ran.out;
}

TEST_F(ConversationProgram, AFollowUpWithoutAnEarlierCityIsOneLineAndAsksNothing) {
  const auto ran = run(keyed_config(""), "", {"-c", "répète", "-c", "et demain ?", "-c", "et à Marseille ?"}, 1);
  EXPECT_EQ(ran.out,
            "Je n'ai encore rien dit à répéter.\n"
            "Aucune météo demandée jusqu'ici : dites par exemple « météo à Lyon », puis « et demain ? ».\n"
            "Aucune météo demandée jusqu'ici : dites par exemple « météo à Lyon », puis « et demain ? ».\n");
  EXPECT_TRUE(server.targets().empty());
}

TEST_F(ConversationProgram, QuestionsFollowOnInTheForgivingMode) {
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  server.answer("/data/2.5/forecast", {200, week_in_three_hours()});
  // A question names the city; the next ones ask the same of another city, of no city at all
  // (the conversation's), and of a bare day.
  const auto ran = run(keyed_config("comprehension_souple = oui\n"),
                       "fait-il froid à Lille ?\net à Brest ?\ny a-t-il du vent ?\ndemain ?\nà Nice ?\n");
  EXPECT_EQ(cities_asked(server), (std::vector<std::string>{"lille", "brest", "brest", "brest", "nice"}));
  EXPECT_EQ(ran.out.find("Voulez-vous que je recherche"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("Non, il fait 13 °C à Saint-Étienne"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("le vent souffle à 3.6 m/s"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("demain à Pau"), std::string::npos) << ran.out;
}

TEST_F(ConversationProgram, ACityWhoseAnswerFailedIsNotKept) {
  // Current weather only: the forecast of any city fails.
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  run(keyed_config(""), "météo à Lyon\nprévisions météo à Xyzzy\net demain ?\n");
  EXPECT_EQ(cities_asked(server), (std::vector<std::string>{"lyon", "xyzzy", "lyon"}));
}

}  // namespace
}  // namespace orvane
