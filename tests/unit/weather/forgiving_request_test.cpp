// The forgiving reading of weather requests: which kind of request a line is and its city.
#include <gtest/gtest.h>

#include "weather/forgiving_request.hpp"

namespace orvane {
namespace {

enum class Kind { none, forecast, current };

struct Case {
  std::string_view lowered;
  Kind kind;
  std::string_view city;
};

// The loop asks for a forecast first, then for the current weather, as it does here.
Kind kind_of(std::string_view lowered) {
  if (is_forgiving_forecast_request(lowered)) return Kind::forecast;
  if (is_forgiving_current_weather_request(lowered)) return Kind::current;
  return Kind::none;
}

TEST(ForgivingRequest, KindAndCityOfEverydayLines) {
  const Case cases[] = {
      {"meteo lyon", Kind::current, "lyon"},
      {"météo à lyon ?", Kind::current, "lyon"},
      {"météo à lyon\u202f?", Kind::current, "lyon"},
      {"météo à lyon?!", Kind::current, "lyon"},
      {"« météo à lyon »", Kind::current, "lyon"},
      {"peux-tu me donner la météo de lyon ?", Kind::current, "lyon"},
      {"météo à rio de janeiro", Kind::current, "rio de janeiro"},
      {"météo rio de janeiro", Kind::current, "rio de janeiro"},
      {"météo boulogne sur mer", Kind::current, "boulogne sur mer"},
      {"météo d’ajaccio", Kind::current, "ajaccio"},
      {"météo ḍ'ajaccio", Kind::current, "ajaccio"},
      {"météo de l'isle-adam", Kind::current, "l'isle-adam"},
      {"météo au havre", Kind::current, "le havre"},
      {"météo le havre", Kind::current, "le havre"},
      {"météo de saint-étienne svp", Kind::current, "saint-étienne"},
      {"météo lyon merci beaucoup", Kind::current, "lyon"},
      {"quel temps fait-il à lille", Kind::current, "lille"},
      {"quel temps il y a à paris", Kind::current, "paris"},
      {"quel temps y a-t-il à paris", Kind::current, "paris"},
      {"il fait quel temps", Kind::current, ""},
      {"météo", Kind::current, ""},
      {"météo ?", Kind::current, ""},
      {"donne-moi la météo stp", Kind::current, ""},
      {"météorologie lyon", Kind::current, "lyon"},
      {"prévisions météo new york", Kind::forecast, "new york"},
      {"previsions lyon", Kind::forecast, "lyon"},
      {"prévisions météo la rochelle sur 5 jours", Kind::forecast, "la rochelle"},
      {"prévisions de la météo à lyon", Kind::forecast, "lyon"},
      {"météo pour les prochains jours à lyon", Kind::forecast, "lyon"},
      {"météo lyon sur plusieurs jours", Kind::forecast, "lyon"},
      {"météo de demain à lyon", Kind::forecast, "lyon"},
      {"météo pour demain", Kind::forecast, ""},
      {"météo de rennes pour demain", Kind::forecast, "rennes"},
      {"quel temps fera-t-il à nice demain", Kind::forecast, "nice"},
      {"prévisions complètes pour lyon", Kind::forecast, "lyon"},
      {"météo toutes les heures à lyon", Kind::forecast, "lyon"},
      {"météo lyon sur 7 jours", Kind::forecast, "lyon"},
      // Words about when belong to no city; today's parts of the day keep the current weather.
      {"météo à lyon la semaine prochaine", Kind::forecast, "lyon"},
      {"météo à lyon ce week-end", Kind::forecast, "lyon"},
      {"météo à lyon cet après-midi", Kind::current, "lyon"},
      {"météo à lyon ce soir", Kind::current, "lyon"},
      {"météo à lyon demain matin", Kind::forecast, "lyon"},
      {"météo du jour à lyon", Kind::current, "lyon"},
      {"la météo est nulle aujourd'hui", Kind::current, ""},
      {"la météo est belle à nice", Kind::current, "nice"},
      // The article a preposition holds is the city's own.
      {"météo au mans", Kind::current, "le mans"},
      {"météo du havre", Kind::current, "le havre"},
      {"météo aux sables-d'olonne", Kind::current, "les sables-d'olonne"},
      {"prévisions météo au mans sur 5 jours", Kind::forecast, "le mans"},
      {"météo à lyon, france", Kind::current, "lyon"},
      {"météo lyon , france", Kind::current, "lyon"},
      {"combien de temps pour aller à lyon", Kind::none, ""},
      {"bonjour", Kind::none, ""},
      {"", Kind::none, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kind_of(c.lowered), c.kind) << c.lowered;
    if (c.kind != Kind::none) {
      EXPECT_EQ(extract_forgiving_city(c.lowered), c.city) << c.lowered;
    }
  }
}

TEST(ForgivingRequest, EachCityOfTheRequestInTurn) {
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {"météo à lyon et à paris", {"lyon", "paris"}},
      {"météo lyon et paris", {"lyon", "paris"}},
      {"prévisions au mans et à nantes", {"le mans", "nantes"}},
      {"météo à rio de janeiro et au havre demain", {"rio de janeiro", "le havre"}},
      {"météo à lyon et", {"lyon"}},
      {"météo", {}},
  };
  for (const auto& [line, cities] : cases) EXPECT_EQ(extract_forgiving_cities(line), cities) << line;
}

TEST(ForgivingRequest, DayCountReadsTheUsualSpans) {
  EXPECT_EQ(forgiving_day_count("météo sur 5 jours pau"), 5U);
  EXPECT_EQ(forgiving_day_count("météo pour les 5 prochains jours à nantes"), 5U);
  EXPECT_EQ(forgiving_day_count("prévisions lyon 15 jours"), 5U);  // as the fixed rule reads it
  EXPECT_EQ(forgiving_day_count("météo pour les 3 prochains jours"), 3U);
  EXPECT_EQ(forgiving_day_count("prévisions lyon"), 3U);
  EXPECT_EQ(forgiving_day_count("la 5e avenue sur 2 jours"), 3U);
  EXPECT_EQ(forgiving_day_count("météo à lyon la semaine prochaine"), 5U);
  EXPECT_EQ(forgiving_day_count("météo à lyon demain matin"), 3U);
}

}  // namespace
}  // namespace orvane
