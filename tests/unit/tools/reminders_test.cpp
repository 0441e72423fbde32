// Reminders: the sentences that reach each intent with their due moment and text, and a session
// that sets, lists, cancels and rings them, with the file shared by two sessions.
#include "tools/reminders.hpp"

#include <gtest/gtest.h>

#include "app/command_loop.hpp"
#include "app/one_shot.hpp"
#include "session/reminder_store.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

// Wednesday 16 December 2026, 10:00 local time.
constexpr LocalTime MORNING{.hour = 10, .year = 2026, .month = 12, .day = 16, .weekday = 3};
// One hour in seconds, the unit of due_in and of utc_now.
constexpr long long HOUR = 3600;

// A forgiving line must give ReminderIntent::none from the fixed reader, while a line marked both
// must reach its intent from either reader.
enum class Mode { fixed, forgiving, both };

// The due_in values are counted from Wednesday 10:00. For example, 18 h 30 is 8 × 3600 + 1800 =
// 30600 s. A 9 h that has already passed moves to tomorrow, giving 23 h, and "demain à 11 h" gives
// 25 h. Curly apostrophes, a trailing period, and a time placed before or after the text all parse
// the same way.
TEST(ReminderRequest, SentencesReachTheirIntentWithDueMomentAndText) {
  struct Case {
    std::string_view line;
    Mode mode;
    ReminderIntent intent;
    long long due_in;  // seconds after 10:00, for an added reminder
    std::string_view text;
  };
  const Case cases[] = {
      {"rappelle-moi dans 20 minutes de sortir le linge", Mode::both, ReminderIntent::add, 20 * 60, "sortir le linge"},
      {"Rappelle-moi à 18 h 30 d'appeler Paul", Mode::both, ReminderIntent::add, 8 * HOUR + 1800, "appeler Paul"},
      {"rappelle-moi à 18h30 d’appeler Paul.", Mode::both, ReminderIntent::add, 8 * HOUR + 1800, "appeler Paul"},
      {"rappelle-moi à 18:30 d'appeler Paul", Mode::both, ReminderIntent::add, 8 * HOUR + 1800, "appeler Paul"},
      {"rappelle-moi à 18 h de fermer les volets", Mode::both, ReminderIntent::add, 8 * HOUR, "fermer les volets"},
      {"rappelle-moi à midi de manger", Mode::both, ReminderIntent::add, 2 * HOUR, "manger"},
      // 9 h has passed today: tomorrow.
      {"rappelle-moi à 9 h de payer le loyer", Mode::both, ReminderIntent::add, 23 * HOUR, "payer le loyer"},
      {"rappelle-moi demain à 9 h de payer le loyer", Mode::both, ReminderIntent::add, 23 * HOUR, "payer le loyer"},
      {"rappelle-moi demain à 11 h de payer le loyer", Mode::both, ReminderIntent::add, 25 * HOUR, "payer le loyer"},
      {"rappelle-moi dans une heure qu'il faut partir", Mode::both, ReminderIntent::add, HOUR, "il faut partir"},
      {"rappelle-moi dans 1 h 30 de rentrer le chat dans la maison", Mode::both, ReminderIntent::add, 5400,
       "rentrer le chat dans la maison"},
      {"rappelle-moi de sortir le linge dans 20 minutes", Mode::both, ReminderIntent::add, 20 * 60, "sortir le linge"},
      {"rappelle-moi d'aller à la poste à 14 h", Mode::both, ReminderIntent::add, 4 * HOUR, "aller à la poste"},
      {"rappelle-moi d'appeler Paul demain à 9 h", Mode::both, ReminderIntent::add, 23 * HOUR, "appeler Paul"},
      {"rappelle-moi", Mode::both, ReminderIntent::unclear, 0, ""},
      {"rappelle-moi de sortir le linge", Mode::both, ReminderIntent::unclear, 0, ""},
      {"rappelle-moi dans 20 minutes", Mode::both, ReminderIntent::unclear, 0, ""},
      {"mes rappels", Mode::both, ReminderIntent::list, 0, ""},
      {"liste des rappels", Mode::both, ReminderIntent::list, 0, ""},
      {"annule le rappel linge", Mode::both, ReminderIntent::cancel, 0, "linge"},
      {"supprime le rappel d'appeler Paul", Mode::both, ReminderIntent::cancel, 0, "appeler Paul"},
      {"annule le rappel", Mode::both, ReminderIntent::cancel, 0, ""},
      {"annule tous les rappels", Mode::both, ReminderIntent::cancel_all, 0, ""},
      // Looser phrasings, for the forgiving mode only.
      {"rappelle moi dans 20 min de sortir le linge", Mode::forgiving, ReminderIntent::add, 20 * 60, "sortir le linge"},
      {"rappel dans 20 min de sortir le linge", Mode::forgiving, ReminderIntent::add, 20 * 60, "sortir le linge"},
      {"rapelle moi a 18h30 d'appeler Paul", Mode::forgiving, ReminderIntent::add, 8 * HOUR + 1800, "appeler Paul"},
      {"rappelle moi dans 5 minutes : réunion", Mode::forgiving, ReminderIntent::add, 300, "réunion"},
      {"quels sont mes rappels ?", Mode::both, ReminderIntent::list, 0, ""},
      {"montre les rappels", Mode::forgiving, ReminderIntent::list, 0, ""},
      {"supprimer rappel linge", Mode::forgiving, ReminderIntent::cancel, 0, "linge"},
      {"efface les rappels", Mode::forgiving, ReminderIntent::cancel_all, 0, ""},
      // Lines that stay with the other features.
      {"rappelle Paul", Mode::both, ReminderIntent::none, 0, ""},
      {"minuteur 20 minutes", Mode::both, ReminderIntent::none, 0, ""},
      {"dans 5 minutes lance firefox", Mode::both, ReminderIntent::none, 0, ""},
      {"quelle heure est-il", Mode::both, ReminderIntent::none, 0, ""},
      {"annule", Mode::both, ReminderIntent::none, 0, ""},
      {"annule le minuteur", Mode::both, ReminderIntent::none, 0, ""},
  };
  testing::FakeWorld world;
  world.time = MORNING;
  // now is the fake clock's UTC value for MORNING, and every due moment is measured from it.
  const std::int64_t now = world.services.utc_now();
  for (const Case& c : cases) {
    for (const bool forgiving : {false, true}) {
      // A line is expected from a reader only when it is marked both or is marked for that
      // reader's mode.
      const bool taken = c.mode == Mode::both || (c.mode == Mode::forgiving) == forgiving;
      const ReminderRequest request = forgiving ? read_forgiving_reminder_request(c.line) : read_reminder_request(c.line);
      const std::string where = std::string(c.line) + (forgiving ? " (souple)" : " (fixe)");
      if (!taken) {
        EXPECT_EQ(request.intent, ReminderIntent::none) << where;
        continue;
      }
      EXPECT_EQ(request.intent, c.intent) << where;
      // The text of an unclear request is compared with itself, so it is left unchecked.
      EXPECT_EQ(request.text, c.intent == ReminderIntent::unclear ? request.text : c.text) << where;
      if (c.intent == ReminderIntent::add) {
        // Only added reminders have a due moment, and it is checked as an offset from now.
        EXPECT_EQ(reminder_due(request, world.services) - now, c.due_in) << where;
      }
    }
  }
}

// The whole string must be a time. A bare "18", hour 24, minute 75, a one-digit minute after a
// colon, and trailing words are all rejected. "minuit" reads as 0:00.
TEST(ClockTime, WrittenTheUsualWays) {
  const std::pair<std::string_view, std::optional<std::pair<int, int>>> cases[] = {
      {"18 h 30", std::pair{18, 30}}, {"18h30", std::pair{18, 30}}, {"18:30", std::pair{18, 30}},
      {"18 h", std::pair{18, 0}},     {"9 heures", std::pair{9, 0}}, {"9 h 05", std::pair{9, 5}},
      {"minuit", std::pair{0, 0}},    {"18", std::nullopt},         {"24 h", std::nullopt},
      {"18 h 75", std::nullopt},      {"18:3", std::nullopt},       {"18 h 30 de", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto clock = parse_clock_time(text);
    // The ASSERT stops before *expected is read when one side is empty.
    ASSERT_EQ(clock.has_value(), expected.has_value()) << text;
    if (clock) {
      EXPECT_EQ(std::pair(clock->hour, clock->minute), *expected) << text;
    }
  }
}

class ReminderSession : public ::testing::Test {
 protected:
  testing::TempDir state;
  testing::FakeWorld world;

  ReminderSession() {
    world.services.colour = false;
    world.time = MORNING;
    // The fake environment points XDG_STATE_HOME at the temporary folder, so the reminder file is
    // file() inside it.
    world.environment["XDG_STATE_HOME"] = state.path().string();
  }

  std::filesystem::path file() const { return state.path() / "orvane" / "rappels"; }

  // The output length is remembered before the line runs, so say returns only what that line
  // printed.
  std::string say(Session& session, std::string line) {
    const std::size_t before = world.out.str().size();
    testing::run_sync(run_line(session, std::move(line)));
    return world.out.str().substr(before);
  }
};

TEST_F(ReminderSession, SetListCancelAndRingWhenDue) {
  Session session = world.make_session();
  EXPECT_NE(say(session, "rappelle-moi dans 20 minutes de sortir le linge")
                .find("C’est noté : je vous rappellerai de sortir le linge dans 20 min, à 10 h 20."),
            std::string::npos);
  // 9 h has passed at 10:00, so the reminder is set for tomorrow and the message says "demain".
  EXPECT_NE(say(session, "rappelle-moi à 9 h d'appeler Paul").find("C’est noté : je vous rappellerai d’appeler Paul demain à 9 h."),
            std::string::npos);
  EXPECT_NE(say(session, "rappelle-moi à 18 h qu'il faut partir").find("je vous rappellerai qu’il faut partir à 18 h."),
            std::string::npos);
  EXPECT_EQ(read_reminder_file(file()).size(), 3U);

  const std::string listed = say(session, "mes rappels");
  // The listing is sorted by due time (10 h 20, 18 h, tomorrow 9 h) rather than the order the
  // reminders were added.
  const std::size_t first = listed.find("Aujourd’hui à 10 h 20 : sortir le linge");
  const std::size_t second = listed.find("Aujourd’hui à 18 h : il faut partir");
  const std::size_t third = listed.find("Demain à 9 h : appeler Paul");
  ASSERT_NE(first, std::string::npos) << listed;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);

  // A single word of the text, "partir", is enough to pick the reminder to cancel.
  EXPECT_NE(say(session, "annule le rappel partir").find("Le rappel « il faut partir » est annulé."), std::string::npos);
  // Without a word, the cancel asks which reminder and removes nothing, so the file still holds
  // two.
  EXPECT_NE(say(session, "annule le rappel").find("Lequel ?"), std::string::npos);
  EXPECT_EQ(read_reminder_file(file()).size(), 2U);

  // Comes due: shown with the bell, spoken, and taken out of the file.
  world.steady += std::chrono::minutes(20);
  // Moving the steady clock forward 20 minutes makes the linen reminder due for run_due_items.
  testing::run_sync(run_due_items(session));
  EXPECT_NE(world.out.str().find("\n 🔔 Rappel : sortir le linge\a\n"), std::string::npos) << world.out.str();
  EXPECT_EQ(world.spoken.back(), "Rappel : sortir le linge");
  ASSERT_EQ(read_reminder_file(file()).size(), 1U);
  EXPECT_EQ(read_reminder_file(file())[0].text, "appeler Paul");

  EXPECT_NE(say(session, "annule tous les rappels").find("Tous les rappels sont annulés."), std::string::npos);
  // Cancelling all reminders also empties the session's schedule, not just the file.
  EXPECT_TRUE(session.scheduled.empty());
  EXPECT_NE(say(session, "mes rappels").find("Aucun rappel prévu."), std::string::npos);
  EXPECT_EQ(world.out.str().find("Internet"), std::string::npos) << world.out.str();
}

TEST_F(ReminderSession, MissedAtStartThenShownOnceAcrossTwoSessions) {
  // 16 hours before 10:00 Wednesday is 18:00 Tuesday, so the missed message says "hier à 18 h".
  // The second reminder falls due in 600 s, ten minutes later.
  ASSERT_TRUE(add_reminder(file(), Reminder{"a1", world.services.utc_now() - 16 * HOUR, "arroser les plantes"}));
  ASSERT_TRUE(add_reminder(file(), Reminder{"b2", world.services.utc_now() + 600, "sortir le linge"}));
  Session first = world.make_session();
  Session second = world.make_session();
  open_reminders(first);
  EXPECT_NE(world.out.str().find("Rappel manqué : arroser les plantes (prévu hier à 18 h)"), std::string::npos)
      << world.out.str();
  // The first session already took the missed reminder, so the second has nothing to announce.
  open_reminders(second);
  // The search starts just after the first match, so any second "Rappel manqué" would be found.
  EXPECT_EQ(world.out.str().find("Rappel manqué", world.out.str().find("Rappel manqué") + 1), std::string::npos)
      << "taken by the first session";

  // Both sessions have the other reminder on their schedule: the first to take it shows it.
  world.steady += std::chrono::minutes(10);
  // The second session runs first and shows the reminder. The first then finds it gone from the
  // file and shows nothing.
  testing::run_sync(run_due_items(second));
  testing::run_sync(run_due_items(first));
  const std::string out = world.out.str();
  const std::size_t shown = out.find("🔔 Rappel : sortir le linge");
  ASSERT_NE(shown, std::string::npos) << out;
  EXPECT_EQ(out.find("🔔 Rappel", shown + 1), std::string::npos) << out;
  EXPECT_TRUE(read_reminder_file(file()).empty());
}

TEST_F(ReminderSession, OneShotSavesAndReturnsAtOnce) {
  Session session = world.make_session();
  const auto ran = testing::run_sync(run_lines(session, {"rappelle-moi dans 20 minutes de sortir le linge"}));
  ASSERT_TRUE(ran.has_value());
  EXPECT_TRUE(*ran);
  // The one-shot run records no waits, so it returns without waiting for the reminder to fall due.
  EXPECT_TRUE(world.waits.empty());
  ASSERT_EQ(read_reminder_file(file()).size(), 1U);
  // 20 minutes is 1200 s after now, saved in UTC.
  EXPECT_EQ(read_reminder_file(file())[0].due, world.services.utc_now() + 1200);
}

}  // namespace
}  // namespace orvane
