// The built program with "comprehension_souple = oui": everyday lines, and the cities the
// loopback weather service is asked for.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"
#include "tools/joke.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;
using testing::WeatherServer;

// Configuration values are read lower-cased, so the key is written that way.
constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";

constexpr std::string_view EVERYDAY_LINES =
    "meteo lyon\n"
    "Météo à Lyon ?\n"
    "peux-tu me donner la météo de Rio de Janeiro ?\n"
    "prévisions météo new york\n"
    "quel temps fait-il\n"
    "\n"
    "quel temps fait-il à Saint-Étienne stp\n";

class ForgivingProgram : public ::testing::Test {
 protected:
  TempDir home;
  WeatherServer server;

  ForgivingProgram() {
    server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
    server.answer("/data/2.5/forecast", {200, testing::weather_fixture("forecast_pau.json")});
  }

  testing::ProgramRun run(std::string_view mode_line, std::string_view input) {
    testing::write_config(home.path(),
                          "afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant = Vedidi\n"
                          "votre_nom = Marie\nville_par_defaut = Pau\napikey = " +
                              std::string(KEY) + "\nserveur_meteo = " + server.base() + "\n" + std::string(mode_line));
    auto ran = testing::run_orvane(ProgramSetup{.input = std::string(input),
                                                .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.find(KEY), std::string::npos);
    EXPECT_EQ(ran.err.find(KEY), std::string::npos);
    return ran;
  }

  std::string target(std::string_view path, std::string_view city, std::string_view extra = "") const {
    return std::string(path) + "?q=" + std::string(city) + "&appid=" + std::string(KEY) + "&units=metric" +
           std::string(extra);
  }
};

TEST_F(ForgivingProgram, EverydayLinesAskForTheirCities) {
  const auto ran = run("comprehension_souple = oui\n", EVERYDAY_LINES);
  EXPECT_EQ(server.targets(), (std::vector<std::string>{
                                  target("/data/2.5/weather", "lyon"),
                                  target("/data/2.5/weather", "lyon"),
                                  target("/data/2.5/weather", "rio%20de%20janeiro"),
                                  target("/data/2.5/forecast", "new%20york", "&lang=fr"),
                                  target("/data/2.5/weather", "pau"),
                                  target("/data/2.5/weather", "saint-%C3%A9tienne"),
                              }));
  EXPECT_NE(ran.out.find("\n ✨ Vedidi ✨ Aucune ville précisée : météo pour la ville par défaut, Pau.\n"),
            std::string::npos)
      << ran.out;
  // The empty line brings the prompt back, and no line ends in the search offer.
  EXPECT_NE(ran.out.find("\n Marie: \n Marie: "), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find("Voulez-vous que je recherche sur Internet"), std::string::npos) << ran.out;
}

// Talk as people talk: arithmetic and a joke asked for in words, then a goodbye that ends the
// session before the line after it.
TEST_F(ForgivingProgram, SmallTalkAndAGoodbye) {
  const auto ran = run("comprehension_souple = oui\n", "combien font 12 * 3 ?\nraconte-moi une blague\nau revoir !\n2+2\n");
  EXPECT_NE(ran.out.find("Voici le résultat à votre calcul : 12 * 3 = 36\n"), std::string::npos) << ran.out;
  // Any one of them may be told.
  EXPECT_TRUE(std::any_of(CLEAN_JOKES.begin(), CLEAN_JOKES.end(), [&ran](std::string_view joke) {
    return ran.out.find("✨ Vedidi ✨ " + std::string(joke) + "\n") != std::string::npos;
  })) << ran.out;
  EXPECT_TRUE(ran.out.ends_with(" Marie.\n")) << ran.out;
  EXPECT_EQ(ran.out.find("2 + 2"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find("Voulez-vous que je recherche sur Internet"), std::string::npos) << ran.out;

  // From the command line the goodbye ends the lines at once, with no farewell.
  testing::write_config(home.path(), testing::quiet_config("comprehension_souple = oui\n"));
  const auto one_shot = testing::run_program({ORVANE_BINARY, "-c", "2+2", "-c", "bye", "-c", "3*3"},
                                             ProgramSetup{.environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
  EXPECT_EQ(one_shot.status, 0) << one_shot.err;
  EXPECT_NE(one_shot.out.find("2 + 2 = 4"), std::string::npos) << one_shot.out;
  EXPECT_EQ(one_shot.out.find("3 * 3"), std::string::npos) << one_shot.out;
  EXPECT_EQ(one_shot.out.find(" Marie."), std::string::npos) << one_shot.out;
}

TEST_F(ForgivingProgram, OffByDefaultAndWithNon) {
  for (const std::string_view mode_line : {"", "comprehension_souple = non\n"}) {
    const auto before = server.targets().size();
    // Each line stands alone with the fixed phrases; the last one ends in the search offer.
    const auto ran = run(mode_line, "Météo à Lyon ?\npeux-tu me donner la météo de Rio de Janeiro ?\n"
                                    "prévisions météo new york\nmeteo lyon\n");
    const std::vector<std::string> all = server.targets();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (std::vector<std::string>{
                  target("/data/2.5/weather", "lyon%20%3F"),
                  target("/data/2.5/weather", "peux-tu%20me%20donner%20la%20rio%20de%20janeiro%20%3F"),
                  target("/data/2.5/forecast", "york", "&lang=fr"),
              }))
        << mode_line;
    EXPECT_NE(ran.out.find("Voulez-vous que je recherche sur Internet"), std::string::npos) << ran.out;
  }
}

}  // namespace
}  // namespace orvane
