/*
 * Checks the phrase detectors for French weather requests. A table of lines gives, for each line,
 * whether it reads as a forecast, current-weather or detailed request and how many days it asks
 * for. Further tests pin down which detectors fold case and accents themselves, and how
 * normalize_text rewrites text.
 */
#include "weather/request_recognition.hpp"

#include <gtest/gtest.h>

#include "unicode/text.hpp"

namespace orvane {
namespace {

// One table row. days is what forecast_day_count must return; it is 3 when no accepted span is
// named, as with the empty line.
struct RequestCase {
  const char* line;  // as the loop hands it over: trimmed and lower-cased
  bool forecast;
  bool current;
  bool detailed;
  unsigned days;
};

// Lets gtest print a failing row as its quoted line instead of as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class WeatherRequests : public ::testing::TestWithParam<RequestCase> {};

// Each detector is checked on its own, so one line can be both a forecast and a current-weather
// request, as "météo à pau sur 5 jours" is.
TEST_P(WeatherRequests, AreRecognisedByTheirPhrases) {
  const RequestCase& c = GetParam();
  EXPECT_EQ(is_forecast_request(c.line), c.forecast);
  EXPECT_EQ(is_current_weather_request(c.line), c.current);
  EXPECT_EQ(is_detailed_forecast_request(c.line), c.detailed);
  EXPECT_EQ(forecast_day_count(c.line), c.days);
}

// On spans: "15 jours" in a forecast line gives 5, and "3 jours et 5 jours" gives 5. "sur 7 jours"
// after "météo à" gives 3 and no forecast.
INSTANTIATE_TEST_SUITE_P(
    Lines, WeatherRequests,
    ::testing::Values(
        RequestCase{"météo", false, true, false, 3},
        RequestCase{"météo à pau", false, true, false, 3},
        RequestCase{"météo à pau sur 5 jours", true, true, false, 5},
        RequestCase{"météo à pau sur 3 jours", true, true, false, 3},
        RequestCase{"météo à lyon pour plusieurs jours", true, true, false, 3},
        // "météo à " needs a day span it knows.
        RequestCase{"météo à pau sur 7 jours", false, true, false, 3},
        RequestCase{"meteo paris", false, false, false, 3},
        RequestCase{"quel temps fera-t-il à bayonne", true, false, false, 3},
        RequestCase{"prévisions météo pau 15 jours", true, true, false, 5},
        RequestCase{"prévisions météo pau 3 jours et 5 jours", true, true, false, 5},
        RequestCase{"prévision météo nantes", true, true, false, 3},
        RequestCase{"météo pour les prochains jours à lille", true, true, false, 3},
        RequestCase{"le temps prévu à brest", true, false, false, 3},
        RequestCase{"temps pour les prochains jours", true, false, false, 3},
        RequestCase{"quelle météo sur plusieurs jours", true, true, false, 3},
        RequestCase{"la météorologie", false, true, false, 3},
        RequestCase{"prévisions météo détaillées pau", true, true, true, 3},
        RequestCase{"prévisions complètes pour lyon", false, false, true, 3},
        RequestCase{"météo à pau heure par heure sur 5 jours", true, true, true, 5},
        RequestCase{"prévisions météo toutes les heures", true, true, true, 3},
        RequestCase{"", false, false, false, 3}));

// Mixed-case lines pass the forecast detector as they are, while the current-weather detector
// needs the caller to lower-case first, as with to_lower here.
TEST(WeatherRequests, ForecastDetectorLowerCasesButCurrentDetectorDoesNot) {
  EXPECT_TRUE(is_forecast_request("PRÉVISIONS MÉTÉO Pau"));
  EXPECT_TRUE(is_forecast_request("Quel Temps Fera-t-il"));
  EXPECT_FALSE(is_current_weather_request("MÉTÉO"));
  EXPECT_TRUE(is_current_weather_request(to_lower("MÉTÉO")));
  // A decomposed é is not the é of the phrases.
  EXPECT_FALSE(is_current_weather_request("me\xCC\x81te\xCC\x81o"));
}

// Detail words match across case, accents and any whitespace between "heure", "par" and "heure".
// They do not match inside a longer word or with a space inside one.
TEST(WeatherRequests, DetailWordsMatchWhateverTheirAccentsAndCase) {
  for (const char* text : {"Prévisions COMPLÈTES pour Lyon", "DÉTAIL", "Détaillée", "heure  par\theure", "complète"})
    EXPECT_TRUE(is_detailed_forecast_request(text)) << text;
  for (const char* text : {"heures", "compte", "dé tail"}) EXPECT_FALSE(is_detailed_forecast_request(text)) << text;
}

struct NormalizeCase {
  const char* text;
  const char* normalized;
};

class TextNormalization : public ::testing::TestWithParam<NormalizeCase> {};

// normalize_text drops accents (decomposed ones too), lower-cases, and turns any run of
// whitespace, including no-break and em spaces, into one space with none at the ends. Ligatures
// such as œ and the typographic apostrophe are kept.
TEST_P(TextNormalization, DropsAccentsLowersAndCollapsesSpace) {
  EXPECT_EQ(normalize_text(GetParam().text), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextNormalization,
    ::testing::Values(NormalizeCase{"  Prévisions   DÉTAILLÉES\t!", "previsions detaillees !"},
                      NormalizeCase{"Ça va", "ca va"}, NormalizeCase{"Œuvre cœur", "œuvre cœur"},
                      NormalizeCase{"l’été d'Aÿ-sur-Marne", "l’ete d'ay-sur-marne"},
                      NormalizeCase{"a\xC2\xA0\xE2\x80\x83\n b", "a b"},  // no-break space, em space
                      NormalizeCase{"e\xCC\x81", "e"},                       // a decomposed accent
                      NormalizeCase{"ÉTÉ 2025 ?", "ete 2025 ?"}, NormalizeCase{"", ""}, NormalizeCase{" \t ", ""}));

}  // namespace
}  // namespace orvane
