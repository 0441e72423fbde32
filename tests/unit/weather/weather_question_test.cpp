// Weather questions read from typed lines: the measure, the yes/no check, the city and the day.
#include <gtest/gtest.h>

#include "unicode/text.hpp"
#include "weather/weather_question.hpp"

namespace orvane {
namespace {

using Kind = QuestionDay::Kind;

// One expected reading of a typed line: the measure, yes/no check, city and day kind that
// read_weather_question must return. weekday is compared only for Kind::weekday, where the rows
// use 6 for samedi and week-end and 2 for mardi.
struct Case {
  std::string_view line;
  Measure measure;
  Check check;
  std::string_view city;
  Kind day;
  int weekday = 0;
};

TEST(WeatherQuestions, MeasureCityAndDayOfEachQuestion) {
  // The rows vary the phrasing on purpose. The city comes before or after the day, or is missing
  // and gives an empty city. The rows also cover an elided d', a curly apostrophe, and multi-word
  // or hyphenated names. Evening, weekend and next-weekday phrases each map to a day kind.
  const Case cases[] = {
      {"donne-moi la vitesse du vent à Brest", Measure::wind, Check::none, "brest", Kind::now},
      {"y a-t-il du vent aujourd'hui à Paris", Measure::wind, Check::windy, "paris", Kind::today},
      {"vent pour paris", Measure::wind, Check::none, "paris", Kind::now},
      {"quelle est la pression atmosphérique à Brest", Measure::pressure, Check::none, "brest", Kind::now},
      {"l'indice UV à Paris", Measure::uv_index, Check::none, "paris", Kind::now},
      {"quelle température fait-il à Lyon", Measure::temperature, Check::none, "lyon", Kind::now},
      {"fait-il froid à Lille", Measure::temperature, Check::cold, "lille", Kind::now},
      {"fait il chaud a marseille ?", Measure::temperature, Check::hot, "marseille", Kind::now},
      {"est-ce qu'il pleut à Brest", Measure::rain, Check::none, "brest", Kind::now},
      {"va-t-il pleuvoir demain à Lyon", Measure::rain, Check::none, "lyon", Kind::tomorrow},
      {"va-t-il pleuvoir à Lyon demain ?", Measure::rain, Check::none, "lyon", Kind::tomorrow},
      {"est-ce qu’il va neiger après-demain à Chamonix", Measure::snow, Check::none, "chamonix",
       Kind::day_after_tomorrow},
      {"à quelle heure se lève le soleil à Nice", Measure::sunrise, Check::none, "nice", Kind::now},
      {"a quelle heure se couche le soleil", Measure::sunset, Check::none, "", Kind::now},
      {"coucher du soleil à Brest samedi", Measure::sunset, Check::none, "brest", Kind::weekday, 6},
      {"la température ressentie à Lyon", Measure::felt_temperature, Check::none, "lyon", Kind::now},
      {"y aura-t-il des rafales de vent à Brest mardi prochain", Measure::gusts, Check::none, "brest",
       Kind::weekday, 2},
      {"quelle est l'humidité à Rio de Janeiro", Measure::humidity, Check::none, "rio de janeiro", Kind::now},
      {"humidité d'Ajaccio ?", Measure::humidity, Check::none, "ajaccio", Kind::now},
      {"la température de Saint-Étienne ce soir", Measure::temperature, Check::none, "saint-étienne", Kind::today},
      {"le ciel est-il couvert à Aix en Provence", Measure::clouds, Check::cloudy, "aix en provence", Kind::now},
      {"y a-t-il du soleil à Nice ce week-end", Measure::clouds, Check::sunny, "nice", Kind::weekday, 6},
      {"à Lyon, fait-il froid ?", Measure::temperature, Check::cold, "lyon", Kind::now},
      {"prévisions de pluie pour demain à La Rochelle", Measure::rain, Check::none, "la rochelle", Kind::tomorrow},
      {"quelle est la météo du vent à brest", Measure::wind, Check::none, "brest", Kind::now},
      {"combien de degrés fait-il", Measure::temperature, Check::none, "", Kind::now},
  };
  // Each row is lowered with to_lower before parsing, so the expected cities are lower case with
  // their accents and hyphens kept, as in saint-étienne.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.line);
    const auto question = read_weather_question(to_lower(row.line));
    // ASSERT returns from the whole test at the first line that yields no question, because the
    // dereferences below need a value.
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->measure, row.measure);
    EXPECT_EQ(question->check, row.check);
    EXPECT_EQ(question->city, row.city);
    EXPECT_EQ(question->day.kind, row.day);
    if (row.day == Kind::weekday) {
      EXPECT_EQ(question->day.weekday, row.weekday);
    }
  }
}

// Lines that mention no measure, or mention one without asking anything, stay with the rest of
// the assistant.
TEST(WeatherQuestions, OtherLinesAreNoQuestion) {
  // These negatives cover several cases: a measure word in a statement, a general weather request,
  // a multi-day forecast, a clock question, words that only begin like vent, a bare score and the
  // empty line.
  for (const std::string_view line : {"j'aime la pluie", "météo à lyon", "quel temps fait-il à Lille",
                                      "quelle heure est-il", "lance ventoy", "prévisions sur 5 jours à Pau",
                                      "vente de maison", "2-1", ""}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(read_weather_question(to_lower(line)).has_value());
  }
}

}  // namespace
}  // namespace orvane
