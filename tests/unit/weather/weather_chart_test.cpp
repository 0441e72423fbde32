// The weather chart: reading the request, the terminal drawing for fixed data, the page.
#include "weather/weather_chart.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "support/fake_services.hpp"
#include "unicode/text_layout.hpp"
#include "weather/weather_chart_command.hpp"
#include "weather/weather_page.hpp"

namespace orvane {
namespace {

// `days` days of 3-hour steps from 2026-12-16 (a Wednesday), temperatures from `temperature`.
std::vector<ChartPoint> steps(std::size_t days, double (*temperature)(std::size_t), double rain_every = 0) {
  std::vector<ChartPoint> points;
  // Eight points per day, one every three hours.
  for (std::size_t i = 0; i < days * 8; ++i) {
    ChartPoint point;
    // i / 8 counts days and i % 8 the 3-hour slot, so the fifth point of each day falls at 12:00.
    point.when = fmt::format("2026-12-{:02} {:02}:00", 16 + i / 8, (i % 8) * 3);
    point.temperature = temperature(i);
    // When asked for, rain falls only in the 12:00 slot, one amount per day; other points keep
    // their default.
    if (rain_every > 0 && i % 8 == 4) point.rain = rain_every;
    point.wind = 3.0;
    points.push_back(point);
  }
  return points;
}

double daily_wave(std::size_t i) {
  // Lowest at 3 h (-4) and highest at 12 h (6.5), raised one degree per day. Over two days the
  // extremes are -4.0 on the first day at 3 h and 7.5 on the second at 12 h.
  constexpr std::array<double, 8> DAY{-3.5, -4, -2, 3, 6.5, 5, 1, -1};
  return DAY[i % 8] + static_cast<double>(i / 8);
}
double flat(std::size_t) { return 7; }

struct RequestCase {
  std::string_view line;
  bool forgiving;
  // An empty city means the request names none; no value means the line is not a chart request at
  // all.
  std::optional<std::string_view> city;  // nothing: not a chart request
  bool in_browser;
};

// The looser "montre-moi" wording needs forgiving mode. Elided articles such as d’ and au are
// undone, and "dans le navigateur", "ouvre" or "en html" ask for the browser.
TEST(WeatherChartRequest, ReadsTheCityAndWhereToShowIt) {
  const std::vector<RequestCase> cases{
      {"graphique météo lyon", false, "lyon", false},
      {"graphique météo à saint-étienne", false, "saint-étienne", false},
      {"courbe des températures à lyon", false, "lyon", false},
      {"tendance météo à lyon ?", false, "lyon", false},
      {"graphique météo lyon dans le navigateur", false, "lyon", true},
      {"ouvre le graphique météo de lyon", false, "lyon", true},
      {"graphique météo d’avignon", false, "avignon", false},
      {"graphique météo au havre", false, "le havre", false},
      {"graphique de la meteo pour aix en provence", false, "aix en provence", false},
      {"graphique météo", false, "", false},
      {"montre-moi la courbe des températures à brest", false, std::nullopt, false},
      {"montre-moi la courbe des températures à brest", true, "brest", false},
      {"peux-tu me montrer le graphique météo de nice en html", true, "nice", true},
      {"météo à lyon", true, std::nullopt, false},
      {"le graphique météo est joli", false, std::nullopt, false},
      {"graphique", false, std::nullopt, false},
  };
  for (const RequestCase& c : cases) {
    const auto request = read_chart_request(c.line, c.forgiving);
    // ASSERT stops at the first row whose presence is wrong, so the later dereference of c.city
    // runs only when both sides agree.
    ASSERT_EQ(request.has_value(), c.city.has_value()) << c.line;
    if (!request) continue;
    EXPECT_EQ(request->city, *c.city) << c.line;
    EXPECT_EQ(request->in_browser, c.in_browser) << c.line;
  }
}

TEST(WeatherChart, DrawsBarsAxisDaysAndRain) {
  const auto points = steps(2, daily_wave, 1.5);
  const std::vector<std::string> lines = temperature_chart(points, ChartLook{.width = 60, .unicode = true, .colour = false});
  // 16 steps in 50 columns: three columns each; -4 °C is one eighth high, 7.5 °C all eight rows.
  const std::vector<std::string> expected{
      " 7.5 °C ┤            ▃▃▃                     ███",
      "        │            ███▂▂▂                  ██████",
      "        │            ██████               ▅▅▅██████",
      "        │         ▇▇▇██████               █████████▂▂▂",
      "        │         █████████▄▄▄            ████████████",
      "        │         ████████████▁▁▁      ▁▁▁████████████▇▇▇",
      "        │      ▄▄▄███████████████▁▁▁   ██████████████████",
      "-4.0 °C ┤▄▄▄▁▁▁█████████████████████▆▆▆██████████████████",
      "        └───▼────────────────────────────────▲───────────",
      "         mer. 16                 jeu. 17",
      "  pluie │            ▄▄▄                     ▄▄▄",
  };
  EXPECT_EQ(lines, expected);
  // Rain falls once a day at 1.5 mm, so two days give 3.0 mm in total.
  EXPECT_EQ(chart_summary(points),
            "Maximum 7.5 °C le jeudi 17 à 12 h, minimum -4.0 °C le mercredi 16 à 3 h ; pluie : 3.0 mm en tout.");
}

TEST(WeatherChart, NoLineReachesTheTerminalsLastColumn) {
  const auto points = steps(5, daily_wave, 0.4);
  // For every width and both character sets, no line may reach the terminal's width; widths below
  // 14 are held to a bound of 14.
  for (const std::size_t width : {12U, 20U, 33U, 40U, 80U, 132U, 300U}) {
    for (const bool unicode : {true, false}) {
      const auto lines = temperature_chart(points, ChartLook{.width = width, .unicode = unicode, .colour = false});
      ASSERT_GE(lines.size(), 10U);
      for (const std::string& line : lines) {
        EXPECT_LT(display_width(line), std::max<std::size_t>(width, 14)) << width << " «" << line << "»";
        if (!unicode) {
          // Without unicode, every byte must be ASCII.
          EXPECT_TRUE(std::ranges::all_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) << line;
        }
      }
    }
  }
}

TEST(WeatherChart, FlatMissingAndColouredSeries) {
  // A flat week: one value, half height everywhere, no extreme to mark.
  auto points = steps(1, flat);
  auto lines = temperature_chart(points, ChartLook{.width = 40, .unicode = true, .colour = false});
  EXPECT_EQ(lines[4], "7.0 °C ┤████████████████████████") << lines[4];
  EXPECT_EQ(lines[3], "       │") << lines[3];
  EXPECT_EQ(lines[8], "       └────────────────────────");
  EXPECT_EQ(chart_summary(points), "Maximum 7.0 °C le mercredi 16 à 0 h, minimum 7.0 °C le mercredi 16 à 0 h.");

  // Missing values leave their columns empty; no value at all draws nothing.
  points[2].temperature.reset();
  lines = temperature_chart(points, ChartLook{.width = 40, .unicode = true, .colour = false});
  EXPECT_EQ(lines[4], "7.0 °C ┤██████   ███████████████");
  for (ChartPoint& point : points) point.temperature.reset();
  // With no temperature left, the chart is an empty list of lines, even with a default look.
  EXPECT_TRUE(temperature_chart(points, ChartLook{}).empty());
  EXPECT_EQ(chart_summary(points), "Aucune température dans les prévisions.");

  // Colours: bars painted by temperature, never inside the axis labels.
  lines = temperature_chart(steps(1, daily_wave), ChartLook{.width = 40, .unicode = true, .colour = true});
  // The coldest cell of the bottom row is painted with a 24-bit foreground colour. The first row's
  // label is written plain and the escape starts after it.
  EXPECT_NE(lines[7].find("\x1b[38;2;100;180;255m▄"), std::string::npos) << lines[7];
  EXPECT_TRUE(lines[0].starts_with(" 6.5 °C \x1b[")) << lines[0];
}

TEST(WeatherChart, PageIsSelfContainedAndEscaped) {
  const auto points = steps(2, daily_wave, 2);
  // The title is escaped, so the injected tag appears only as entities and the page holds no
  // script tag at all.
  const std::string page = weather_chart_page("Lyon <script>&\"", points);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">"));
  EXPECT_NE(page.find("<title>Météo à Lyon &lt;script&gt;&amp;&quot; : les prochains jours</title>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // No external scheme, protocol-relative path, source, link, CSS url or import appears, so the
  // page needs nothing beyond its own file.
  for (const std::string_view outside : {"http:", "https:", "//", "src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  for (const std::string_view shown : {"mercredi 16", "jeudi 17", "Température (°C)", "Pluie (mm)", "Vent (m/s)",
                                       "max 7.5 °C", "min -4.0 °C"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  // An empty series still produces a page, one that says there is no data.
  EXPECT_NE(weather_chart_page("Nulle part", {}).find("Aucune donnée"), std::string::npos);
}

TEST(WeatherChart, PageGoesToTheCacheFolder) {
  testing::FakeWorld fake;
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "cache-test";
  fake.environment["XDG_CACHE_HOME"] = cache.string();
  fake.home = "/home/marie";
  // An absolute XDG_CACHE_HOME is used with the program's subfolder, and the city becomes a
  // lower-case, unaccented slug.
  EXPECT_EQ(chart_page_path(fake.services, "Saint-Étienne"), cache / "orvane" / "graphique-meteo-saint-etienne.html");
  // A relative XDG_CACHE_HOME is ignored in favour of .cache in the home folder.
  fake.environment["XDG_CACHE_HOME"] = "relatif";
  // The path parts in the city are stripped, leaving only "etc".
  EXPECT_EQ(chart_page_path(fake.services, "../../etc"),
            std::filesystem::path("/home/marie/.cache/orvane/graphique-meteo-etc.html"));
  // A city written only in non-Latin script gets the name "ville".
  EXPECT_EQ(chart_page_path(fake.services, "東京"), std::filesystem::path("/home/marie/.cache/orvane/graphique-meteo-ville.html"));
  // When the services report a local data folder, the page goes under its orvane/cache subfolder.
  fake.services.local_data_folder = [] { return std::optional<std::filesystem::path>("/appdata"); };
  EXPECT_EQ(chart_page_path(fake.services, "Lyon"), std::filesystem::path("/appdata/orvane/cache/graphique-meteo-lyon.html"));
}

}  // namespace
}  // namespace orvane
