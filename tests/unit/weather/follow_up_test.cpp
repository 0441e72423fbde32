// Follow-ups read against the conversation: the line, what was asked before, and what is asked now.
#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "unicode/text.hpp"
#include "weather/follow_up.hpp"
#include "weather/forecast_report.hpp"
#include "weather/weather_question.hpp"

namespace orvane {
namespace {

using Answer = WeatherAnswerKind;

// Builds the conversation a follow-up is read against; unless given, days is 3 and the day words
// and question line are empty.
Conversation about(std::string city, Answer kind, unsigned days = 3, std::string days_asked = {},
                   std::string question = {}) {
  return Conversation{.city = std::move(city),
                      .kind = kind,
                      .days = days,
                      .days_asked = std::move(days_asked),
                      .question = std::move(question)};
}

// One row: the line, the conversation before it, and the five fields the plan must then hold;
// question defaults to empty.
struct Case {
  std::string_view line;
  Conversation before;
  // What is then asked: city, kind, days, the day words, the question line.
  std::string_view city;
  Answer kind;
  unsigned days;
  std::string_view days_asked;
  std::string_view question = {};
};

TEST(FollowUps, AskTheLastAnswerOfAnotherCityOrDayOrReport) {
  // Five earlier answers about Lyon: now, a five-day forecast, detailed, now for tomorrow, and a
  // question about rain.
  const Conversation lyon_now = about("lyon", Answer::current);
  const Conversation lyon_five = about("lyon", Answer::forecast, 5);
  const Conversation lyon_detail = about("lyon", Answer::detailed, 3);
  const Conversation lyon_tomorrow = about("lyon", Answer::current, 3, "demain");
  const Conversation rain_question = about("lyon", Answer::question, 3, {}, "va-t-il pleuvoir à lyon ?");
  // Rules the rows pin: the earlier kind and days carry over unless the line asks for another
  // report; day words carry over from lyon_tomorrow unless a day count replaces them; "au Havre"
  // becomes "le havre"; a question survives a new city or day but not "sur 3 jours".
  const Case cases[] = {
      {"et à Marseille ?", lyon_now, "marseille", Answer::current, 3, ""},
      {"Et à Marseille?", lyon_five, "marseille", Answer::forecast, 5, ""},
      {"et pour Brest", lyon_detail, "brest", Answer::detailed, 3, ""},
      {"même chose à Nice", lyon_five, "nice", Answer::forecast, 5, ""},
      {"meme chose pour Aix en Provence", lyon_now, "aix en provence", Answer::current, 3, ""},
      {"pareil pour Saint-Étienne !", lyon_now, "saint-étienne", Answer::current, 3, ""},
      {"et au Havre ?", lyon_now, "le havre", Answer::current, 3, ""},
      {"et à Marseille demain ?", lyon_now, "marseille", Answer::current, 3, "demain"},
      {"et demain à Nice ?", lyon_now, "nice", Answer::current, 3, "demain"},
      {"et à Nice ?", lyon_tomorrow, "nice", Answer::current, 3, "demain"},
      {"et demain ?", lyon_now, "lyon", Answer::current, 3, "demain"},
      {"et après-demain ?", lyon_five, "lyon", Answer::forecast, 5, "après-demain"},
      {"et apres demain", lyon_now, "lyon", Answer::current, 3, "apres demain"},
      {"et ce week-end ?", lyon_now, "lyon", Answer::current, 3, "ce week-end"},
      {"et pour samedi", lyon_now, "lyon", Answer::current, 3, "samedi"},
      {"et demain alors ?", lyon_now, "lyon", Answer::current, 3, "demain"},
      {"et sur 5 jours ?", lyon_now, "lyon", Answer::forecast, 5, ""},
      {"et sur 5 jours ?", lyon_tomorrow, "lyon", Answer::forecast, 5, ""},
      {"et en détail ?", lyon_five, "lyon", Answer::detailed, 3, ""},
      {"et heure par heure ?", lyon_now, "lyon", Answer::detailed, 3, ""},
      {"et maintenant ?", lyon_five, "lyon", Answer::current, 3, ""},
      {"et demain ?", rain_question, "lyon", Answer::question, 3, "demain", "va-t-il pleuvoir à lyon ?"},
      {"et à Brest ?", rain_question, "brest", Answer::question, 3, "", "va-t-il pleuvoir à lyon ?"},
      {"et sur 3 jours", rain_question, "lyon", Answer::forecast, 3, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.line);
    // The second argument false is the fixed mode and the third true says a conversation exists,
    // as in the fixed column of the next test.
    const auto follow_up = read_follow_up(to_lower(row.line), false, true);
    ASSERT_TRUE(follow_up.has_value());
    // Planning merges what the line says with the earlier answer; no plan fails the row.
    const auto plan = plan_follow_up(*follow_up, row.before);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->city, row.city);
    EXPECT_EQ(plan->kind, row.kind);
    EXPECT_EQ(plan->days, row.days);
    EXPECT_EQ(plan->days_asked, row.days_asked);
    EXPECT_EQ(plan->question, row.question);
  }
}

TEST(FollowUps, BareLinesAreFollowUpsOnlyInTheForgivingModeAndWithAConversation) {
  struct Bare {
    std::string_view line;
    // Three readings of each line: fixed mode with a conversation, forgiving mode without one, and
    // forgiving mode with one.
    bool fixed, forgiving_without, forgiving_with;
  };
  const Bare cases[] = {
      {"demain ?", false, false, true},
      {"à Marseille ?", false, false, true},
      {"pour Brest ce week-end", false, false, true},
      {"en détail", false, false, true},
      {"et demain ?", true, true, true},
  };
  for (const Bare& row : cases) {
    SCOPED_TRACE(row.line);
    const std::string lowered = to_lower(row.line);
    // Only the line opening with "et" passes all three; the bare lines need both the forgiving
    // mode and a conversation.
    EXPECT_EQ(read_follow_up(lowered, false, true).has_value(), row.fixed);
    EXPECT_EQ(read_follow_up(lowered, true, false).has_value(), row.forgiving_without);
    EXPECT_EQ(read_follow_up(lowered, true, true).has_value(), row.forgiving_with);
  }
}

TEST(FollowUps, OtherLinesThatOpenWithEtAreNone) {
  // Even the most permissive call rejects these: "et" followed by no city, day or report, "même
  // chose" and "pareil en détail" with nothing more, and the long Saint-Jean-de-Luz line.
  for (const std::string_view line : {"et l'heure ?", "et toi ?", "et à quoi ça sert ?", "et alors", "et 12 * 4",
                                      "et à 18 h ?", "même chose", "et", "pareil en détail",
                                      "et à Saint-Jean-de-Luz de Bretagne et de Navarre ?"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(read_follow_up(to_lower(line), true, true).has_value());
  }
}

TEST(FollowUps, NoEarlierAnswerLeavesNothingToAsk) {
  // The line is a follow-up even in fixed mode with no conversation, but an empty Conversation
  // gives the plan nothing to build on.
  const auto follow_up = read_follow_up("et à marseille ?", false, false);
  ASSERT_TRUE(follow_up.has_value());
  EXPECT_FALSE(plan_follow_up(*follow_up, Conversation{}).has_value());
}

TEST(FollowUps, DaysNamedReadTheWeekEndAsSaturdayThenSunday) {
  const auto days = days_named("ce week-end");
  ASSERT_EQ(days.size(), 2U);
  // Weekday numbers run from Sunday 0 to Saturday 6, so the week-end reads 6 then 0.
  EXPECT_EQ(days[0].weekday, 6);
  EXPECT_EQ(days[1].weekday, 0);
  ASSERT_EQ(days_named("lundi prochain").size(), 1U);
  // A line naming no day yields an empty list.
  EXPECT_TRUE(days_named("à nice").empty());
}

// Each entry gets one already translated description marked as a label, and the rendering prints
// it unchanged.
ForecastResponse forecast_of(std::initializer_list<std::pair<std::string_view, double>> entries) {
  ForecastResponse forecast;
  forecast.city.name = "Lyon";
  for (const auto& [stamp, temperature] : entries) {
    ForecastEntry entry;
    entry.dt_txt = std::string(stamp);
    entry.main.temp = temperature;
    entry.weather.push_back(Weather{.description = "☀️ Ciel dégagé", .is_label = true});
    forecast.list.push_back(entry);
  }
  return forecast;
}

TEST(FollowUps, ADayOfTheForecastShowsThatDayAlone) {
  // Thursday 17 December 2026, 10:00.
  const LocalTime now{.hour = 10, .minute = 0, .second = 0, .year = 2026, .month = 12, .day = 17, .weekday = 4};
  // Readings from 17 to 20 December, two of them on the 18th.
  const ForecastResponse forecast = forecast_of({{"2026-12-17 12:00:00", 4},
                                                 {"2026-12-18 00:00:00", -1.5},
                                                 {"2026-12-18 12:00:00", 6},
                                                 {"2026-12-19 12:00:00", 8},
                                                 {"2026-12-20 12:00:00", 9}});
  const std::vector<QuestionDay> tomorrow = days_named("demain");
  // Tomorrow is the 18th: the line shows its first reading, -1.5, then min -1.5 and max 6.0 over
  // that day's two readings; the other days are left out.
  EXPECT_EQ(render_forecast_on(forecast, tomorrow, now, false),
            "\n Prévisions météo pour Lyon, demain :\n \n2026-12-18 : -1.5°C (min -1.5°C / max 6.0°C), "
            "☀️ Ciel dégagé\n\n");
  const std::vector<QuestionDay> week_end = days_named("ce week-end");
  // From Thursday, "ce week-end" is Saturday 19 and Sunday 20, and the 18th must not appear.
  const std::string both = render_forecast_on(forecast, week_end, now, false);
  EXPECT_NE(both.find("Lyon, ce week-end :"), std::string::npos) << both;
  EXPECT_NE(both.find("2026-12-19 :"), std::string::npos) << both;
  EXPECT_NE(both.find("2026-12-20 :"), std::string::npos) << both;
  EXPECT_EQ(both.find("2026-12-18"), std::string::npos) << both;
  // On a Sunday, "ce week-end" is that Sunday, not the next Saturday too.
  const LocalTime sunday{.hour = 10, .minute = 0, .second = 0, .year = 2026, .month = 12, .day = 20, .weekday = 0};
  // The same days are asked, but now is Sunday the 20th.
  const std::string sunday_only = render_forecast_on(forecast, week_end, sunday, false);
  EXPECT_NE(sunday_only.find("2026-12-20 :"), std::string::npos) << sunday_only;
  EXPECT_EQ(sunday_only.find("2026-12-19"), std::string::npos) << sunday_only;
  // From Thursday 17 the next Wednesday is the 23rd, past the last reading on the 20th, so only
  // the message saying the forecast does not reach that far comes back.
  EXPECT_EQ(render_forecast_on(forecast, days_named("mercredi"), now, false),
            "\n Les prévisions pour Lyon ne vont pas jusqu'à mercredi.\n");
}

}  // namespace
}  // namespace orvane
