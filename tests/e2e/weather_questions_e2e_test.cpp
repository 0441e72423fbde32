// Weather questions typed into the built program, answered from loopback services.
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

  testing::ProgramRun run(const std::string& config, const std::string& input) {
    testing::write_config(home.path(), std::string(SETTINGS) + config);
    auto ran = testing::run_orvane(ProgramSetup{
        .input = input, .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
    EXPECT_EQ(ran.status, 0) << ran.err;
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

}  // namespace
}  // namespace orvane
