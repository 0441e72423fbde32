// From the file's keys to the settings: switches, names and the fallbacks of absent keys.
#include "config/settings.hpp"

#include <gtest/gtest.h>

#include "build_settings.hpp"

namespace orvane {
namespace {

Settings from(std::string_view contents) {
  const auto map = parse_config(contents);
  EXPECT_TRUE(map.has_value());
  return settings_from(map.value_or(ConfigMap{}));
}

TEST(Settings, AbsentKeysTakeTheirFallbacks) {
  const Settings settings = from("");
  EXPECT_TRUE(settings.show_logo);
  EXPECT_TRUE(settings.loading_animation);
  EXPECT_EQ(settings.assistant_name, "Vedidi");
  EXPECT_EQ(settings.user_name, "Utilisateur");
  EXPECT_EQ(settings.api_key, "");
  EXPECT_FALSE(settings.voice_help);
  EXPECT_FALSE(settings.startup_weather);
  EXPECT_EQ(settings.default_city, "Paris");
  EXPECT_EQ(settings.weather_server, "https://api.openweathermap.org");
  EXPECT_EQ(settings.update_server, ORVANE_UPDATE_SERVER);
  EXPECT_FALSE(settings.forgiving_mode);
  EXPECT_TRUE(settings.keep_history);
}

TEST(Settings, SwitchesAreOnForOuiOnly) {
  struct Case {
    std::string_view line;
    bool on;
  };
  const Case cases[] = {{"oui", true}, {"OUI", true}, {"non", false}, {"", false}, {"yes", false}, {"1", false}};
  for (const Case& c : cases) {
    const Settings settings = from("afficher_le_logo = " + std::string(c.line) + "\naide_vocale = " +
                                   std::string(c.line) + "\ngarder_l_historique = " + std::string(c.line) + "\n");
    EXPECT_EQ(settings.show_logo, c.on) << c.line;
    EXPECT_EQ(settings.voice_help, c.on) << c.line;
    EXPECT_EQ(settings.keep_history, c.on) << c.line;
  }
}

TEST(Settings, AnEmptyAssistantNameFallsBackButAnEmptyUserNameStays) {
  const Settings settings = from("nom_de_l_assistant =\nvotre_nom =\nville_par_defaut = Pau\n");
  EXPECT_EQ(settings.assistant_name, "Vedidi");
  EXPECT_EQ(settings.user_name, "");
  EXPECT_EQ(settings.default_city, "pau");
  EXPECT_EQ(from("ville_par_defaut =\n").default_city, "Paris");
  EXPECT_EQ(from("ville_par_defaut =\n").default_city_written, "Paris");
}

TEST(Settings, NamesKeepTheirCapitalsWhereTheyAreShown) {
  const Settings settings =
      from("nom_de_l_assistant = Zoé de Lyon\nvotre_nom = Marie CURIE\nville_par_defaut = Saint-Étienne\n"
           "service_meteo = Open-Meteo\ncomprehension_souple = OUI\n");
  EXPECT_EQ(settings.assistant_name, "Zoé de Lyon");
  EXPECT_EQ(settings.user_name, "Marie CURIE");
  EXPECT_EQ(settings.default_city_written, "Saint-Étienne");
  // What is compared or sent stays lower-cased.
  EXPECT_EQ(settings.default_city, "saint-étienne");
  EXPECT_EQ(settings.weather_service, WeatherService::open_meteo);
  EXPECT_TRUE(settings.forgiving_mode);
}

}  // namespace
}  // namespace orvane
