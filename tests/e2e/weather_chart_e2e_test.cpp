// The weather chart in the built program: drawn in the terminal from the loopback service's
// forecast, and written as a page that the stand-in desktop opener receives.
#include <gtest/gtest.h>

#include "support/eventually.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

// Each test gets a fresh home, cache folder and loopback service. The constructor serves the Pau
// forecast unless a test replaces that answer, and it points serveur_meteo at that service.
class WeatherChartProgram : public ::testing::Test {
 protected:
  TempDir home;
  TempDir cache;
  testing::WeatherServer server;

  WeatherChartProgram() {
    server.answer("/data/2.5/forecast", {200, testing::weather_fixture("forecast_pau.json")});
    testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + server.base() + "\n"));
    std::filesystem::create_directory(home / "bin");
    // Records what it opens in the folder it runs in, as Wine's shell runs the host's opener in
    // the Windows program's working folder.
    testing::write_script(home / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> opened\n");
  }

  // Runs the binary with the given arguments and an empty standard input. XDG_CACHE_HOME and
  // LOCALAPPDATA name the same folder, so the page's location is known on either platform. The
  // locale defaults to UTF-8 so that box-drawing characters are allowed.
  testing::ProgramRun run(std::vector<std::string> arguments, std::string locale = "C.UTF-8") {
    arguments.insert(arguments.begin(), ORVANE_BINARY);
    return testing::run_program(arguments, ProgramSetup{.input = {},
                                            .environment = {{"HOME", home.path().string()},
                                                            {"NO_COLOR", "1"},
                                                            {"TZ", "UTC"},
                                                            {"LC_ALL", std::move(locale)},
                                                            {"XDG_CACHE_HOME", cache.path().string()},
                                                            {"LOCALAPPDATA", cache.path().string()}},
                                            .path_first = {home / "bin"},
                                            .working_folder = home.path()});
  }
};

TEST_F(WeatherChartProgram, DrawsTheComingDaysInTheTerminal) {
  const auto ran = run({"-c", "graphique météo Pau"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_NE(ran.out.find(" Températures à Pau, toutes les 3 heures :\n\n"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("°C ┤"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("└"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find(" Maximum "), std::string::npos) << ran.out;
  // Not a terminal: 80 columns, the last one left free.
  std::size_t start = 0;
  while (start < ran.out.size()) {
    // A last line without a newline ends at the string's size; start = end + 1 then passes the end
    // and stops the loop.
    const std::size_t end = std::min(ran.out.find('\n', start), ran.out.size());
    const std::string line = ran.out.substr(start, end - start);
    // Only chart lines, recognized by an axis character, are measured.
    if (line.find("┤") != std::string::npos || line.find("│") != std::string::npos) {
      std::size_t columns = 0;
      // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). For example, '┤' is E2
      // 94 A4; only E2 fails the mask test, so it counts as one column.
      for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
      EXPECT_LT(columns, 80U) << line;
    }
    start = end + 1;
  }
  // The whole chart comes from a single forecast request.
  EXPECT_EQ(server.targets().size(), 1U);
}

TEST_F(WeatherChartProgram, PlainAsciiOutsideAUtf8Locale) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows console is switched to UTF-8 by the program itself";
#endif
  // Under the C locale the chart falls back to ASCII: there is no '┤', and the axis reads ' C +'
  // where the UTF-8 chart has '°C ┤'.
  const auto ran = run({"-c", "courbe des températures à Pau"}, "C");
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out.find("┤"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find(" C +"), std::string::npos) << ran.out;
}

TEST_F(WeatherChartProgram, WritesThePageAndOpensIt) {
  if (!testing::opener_can_be_stood_in()) GTEST_SKIP() << "on Windows itself the real browser would open";
  const auto ran = run({"-c", "graphique météo Pau dans le navigateur"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  // The page is named with a lowercase, unaccented slug of the city and sits in an orvane folder
  // of the cache, with a further cache level on Windows.
  const auto page = cache / "orvane" / (
#ifdef _WIN32
                                           std::filesystem::path("cache") /
#endif
                                           "graphique-meteo-pau.html");
  const std::string html = testing::read_file(page);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>")) << page;
  EXPECT_NE(html.find("Météo à Pau"), std::string::npos);
  std::string opened;
  (void)testing::eventually([&] {
    opened = testing::read_file(home / "opened");
    return opened.ends_with('\n');
  });
  EXPECT_NE(opened.find("graphique-meteo-pau.html"), std::string::npos) << opened;
  EXPECT_NE(ran.out.find("Graphique ouvert dans le navigateur : "), std::string::npos) << ran.out;
}

TEST_F(WeatherChartProgram, AFailedRequestIsOneLineAndTheStatusOne) {
  // Replaces the constructor's 200 answer before the program runs.
  server.answer("/data/2.5/forecast", {404, R"({"cod":"404","message":"city not found"})"});
  const auto ran = run({"-c", "graphique météo Nullepart"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.out.find("Erreur lors de la récupération des prévisions : "), std::string::npos) << ran.out;
  // A failed request leaves no cache folder behind.
  EXPECT_FALSE(std::filesystem::exists(cache / "orvane"));
}

}  // namespace
}  // namespace orvane
