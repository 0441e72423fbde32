/*
 * Checks the two ways a city is pulled from a weather line, each as a parameterised table of lines
 * and the exact city expected, where an empty string means none was found. The forecast reader
 * returns one word from the end of the line, with the punctuation around it removed and its
 * capitals kept. The current-weather reader returns what is left once its phrases are removed,
 * lowered and possibly several words long.
 */
#include "weather/city_extraction.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// One row: the line given and the exact city text expected, empty when none is.
struct CityCase {
  const char* line;
  const char* city;
};

class ForecastCity : public ::testing::TestWithParam<CityCase> {};

TEST_P(ForecastCity, IsTheLastWordThatIsNoFiller) { EXPECT_EQ(extract_forecast_city(GetParam().line), GetParam().city); }

// Outcomes these rows pin: "demain" counts as a city, a trailing lone "?" yields nothing rather
// than the word before it, "2025" yields nothing while the Arabic-Indic digit "٣" comes back, and
// tabs and no-break spaces separate words like spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, ForecastCity,
    ::testing::Values(CityCase{"prévisions météo pour la rochelle", "rochelle"},
                      CityCase{"prévisions météo à saint-étienne sur 5 jours", "saint-étienne"},
                      CityCase{"quel temps fera-t-il à nice demain", "demain"},
                      CityCase{"prévisions météo paris.", "paris"},
                      CityCase{"prévisions météo d'ajaccio", "d'ajaccio"},
                      CityCase{"prévisions météo paris ?", ""}, CityCase{"prévisions météo 2025", ""},
                      CityCase{"prévisions météo", ""}, CityCase{"", ""},
                      // Stop words are compared without accents or capitals.
                      CityCase{"Prévisions Météo détaillée Pau Heures Complète", "Pau"},
                      CityCase{"prévisions météo ,,lyon!? 10 jours", "lyon"},
                      CityCase{"prévisions météo st.-malo", "st.-malo"},
                      CityCase{"prévisions  météo\tpau\u00A0 sur 12 jours", "pau"},
                      CityCase{"prévisions météo pau ٣", "٣"}));

class CurrentWeatherCity : public ::testing::TestWithParam<CityCase> {};

// The result is lowered, as the Bordeaux row shows, and keeps leftover words such as "la", "à" or
// "?".
TEST_P(CurrentWeatherCity, IsWhatRemainsOfTheLine) {
  EXPECT_EQ(extract_current_weather_city(GetParam().line), GetParam().city);
}

// "météo" alone comes back whole, while "météo de météo de " is emptied completely.
INSTANTIATE_TEST_SUITE_P(
    Lines, CurrentWeatherCity,
    ::testing::Values(CityCase{"quelle est la météo à paris", "paris"},
                      CityCase{"donne moi la météo de la rochelle", "la rochelle"},
                      CityCase{"météo paris sur 3 jours", "paris"},
                      // Removing "pour 2 jours" leaves two spaces, so only "météo " matches.
                      CityCase{"météo pour 2 jours à lille", "à lille"}, CityCase{"météo", "météo"},
                      CityCase{"quelle est la météo à paris ?", "paris ?"},
                      CityCase{"quelle est la météo à paris sur 12 jours", "paris sur 12 jours"},
                      CityCase{"quelle est la météo à saint étienne", "saint étienne"},
                      CityCase{"Quelle Est La MÉTÉO De Bordeaux", "bordeaux"},
                      CityCase{"prévisions météo pau pour les prochains jours", "pau"},
                      CityCase{"météo de caen à moyen terme", "caen"},
                      CityCase{"météo sur 10 jours pour 1 jours tours", "tours"},
                      CityCase{"météo de météo de ", ""}));

}  // namespace
}  // namespace orvane
