// The date: the questions that ask for it, and the date in French words.
#include "tools/calendar.hpp"

#include <gtest/gtest.h>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

// format_date uses only the year, month, day and weekday, with 0 for Sunday through 6 for
// Saturday. The first of a month becomes "1er", other days stay plain numbers, and months are
// lower case with their accents.
TEST(FormatDate, FrenchNamesAndTheFirstOfTheMonth) {
  const std::pair<LocalTime, std::string_view> cases[] = {
      {{.year = 2026, .month = 12, .day = 16, .weekday = 3}, "mercredi 16 décembre 2026"},
      {{.year = 2027, .month = 1, .day = 1, .weekday = 5}, "vendredi 1er janvier 2027"},
      {{.year = 2026, .month = 2, .day = 2, .weekday = 1}, "lundi 2 février 2026"},
      {{.year = 2026, .month = 8, .day = 15, .weekday = 6}, "samedi 15 août 2026"},
      {{.year = 2026, .month = 3, .day = 31, .weekday = 2}, "mardi 31 mars 2026"},
      {{.year = 2026, .month = 11, .day = 1, .weekday = 0}, "dimanche 1er novembre 2026"},
      {{.year = 2026, .month = 6, .day = 11, .weekday = 4}, "jeudi 11 juin 2026"},
  };
  for (const auto& [date, text] : cases) EXPECT_EQ(format_date(date), text);
}

// Every line the fixed reading accepts is also accepted by the forgiving one. Only the forgiving
// reading takes looser forms such as "sommes nous" without a hyphen, "c est" or a request like
// "donner la date". Both refuse a date of something else and a question about the hour.
TEST(DateQuestion, FixedAndForgivingReadings) {
  struct Case {
    std::string_view line;
    bool fixed;
    bool forgiving;
  };
  const Case cases[] = {
      {"quelle est la date", true, true},
      {"quelle est la date ?", true, true},
      {"quel jour sommes-nous", true, true},
      {"quel jour sommes-nous aujourd'hui ?", true, true},
      {"quel jour sommes-nous aujourd’hui", true, true},
      {"on est quel jour", true, true},
      {"on est le combien", true, true},
      {"c'est quoi la date du jour", true, true},
      {"quel jour est-il", true, true},
      {"quel jour est-il ?", true, true},
      {"quel jour sommes nous", false, true},
      {"tu peux me donner la date", false, true},
      {"dis moi quel jour on est stp", false, true},
      {"c est quoi la date", false, true},
      {"la date de sortie du film", false, false},
      {"quelle heure est-il", false, false},
      {"météo", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_date_question(c.line), c.fixed) << c.line;
    EXPECT_EQ(is_forgiving_date_question(c.line), c.forgiving) << c.line;
  }
}

TEST(TellDate, AnswersInTheFrameAndSpeaksInBothModes) {
  // The answer must be the same with forgiving_mode off or on, since this line also matches the
  // fixed reading.
  for (const bool forgiving : {false, true}) {
    testing::FakeWorld world;
    // With colour off the frame carries no escape codes, so the expected text is plain.
    world.services.colour = false;
    world.time = {.hour = 9, .year = 2026, .month = 12, .day = 16, .weekday = 3};
    Session session = world.make_session();
    session.settings.forgiving_mode = forgiving;
    // The hyphen would otherwise reach the calculator.
    world.input = {"Quel jour sommes-nous ?"};
    testing::run_sync(run_command_loop(session));
    EXPECT_NE(world.out.str().find("\n ✨ Vedidi ✨ Nous sommes le mercredi 16 décembre 2026.\n"), std::string::npos)
        << world.out.str();
    // No "erreur" in the output shows that the hyphenated line never reached the calculator.
    EXPECT_EQ(world.out.str().find("erreur"), std::string::npos);
    // Unlike the clock and the calculator, the date is spoken as well, once, as the sentence
    // without the frame.
    ASSERT_EQ(world.spoken.size(), 1u);
    EXPECT_EQ(world.spoken[0], "Nous sommes le mercredi 16 décembre 2026.");
  }
}

}  // namespace
}  // namespace orvane
