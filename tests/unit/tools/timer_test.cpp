// Timers and delayed commands: durations in French, the sentences that reach each intent, and
// the schedule as the session and the one-shot mode run it.
#include "tools/timer.hpp"

#include <gtest/gtest.h>

#include "app/command_loop.hpp"
#include "app/one_shot.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

using std::chrono::seconds;

// Each case pairs a phrase with its length in seconds. A bare number after a unit takes the next
// smaller unit: "1 h 30" is 3600 + 30×60 = 5400, and "2 minutes 30" is 120 + 30 = 150. "et"
// between the parts may be there or not, and the parts may be digits or number words of any case.
TEST(ParseDuration, UnitsNumbersInWordsAndJoins) {
  const std::pair<std::string_view, long long> cases[] = {
      {"5 minutes", 300},
      {"5 min", 300},
      {"5min", 300},
      {"1 minute", 60},
      {"30 secondes", 30},
      {"30 s", 30},
      {"45 sec", 45},
      {"2 heures", 7200},
      {"1 h", 3600},
      {"1 heure et 5 minutes", 3900},
      {"1 heure 5 minutes", 3900},
      {"1 h 30", 5400},
      {"1h30", 5400},
      {"2 minutes 30", 150},
      {"2 min et 30 s", 150},
      {"une heure", 3600},
      {"une demi-heure", 1800},
      {"une heure et demie", 5400},
      {"un quart d'heure", 900},
      {"un quart d’heure", 900},
      {"trois quarts d'heure", 2700},
      {"cinq minutes", 300},
      {"vingt-cinq minutes", 1500},
      {"dix sept secondes", 17},
      {"vingt et une minutes", 1260},
      {"Quarante Secondes", 40},
  };
  for (const auto& [text, length] : cases) {
    const auto parsed = parse_duration(text);
    // ASSERT rather than EXPECT: a phrase that does not parse ends the test before parsed-> reads
    // an empty optional, and the streamed text names that phrase.
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->count(), length) << text;
  }
  // Each of these is refused: empty text, a unit with no number, a number with no unit, an unknown
  // unit, a number word alone, and a duration followed by other words. The whole text must be a
  // duration, not just its start.
  for (const std::string_view text : {"", "minutes", "5", "5 jours", "cinq", "lance firefox", "5 minutes lance"})
    EXPECT_FALSE(parse_duration(text).has_value()) << text;
}

// Parts run hours, minutes, seconds, and a zero part is dropped: 3601 s is 1 h, 0 min, 1 s,
// printed "1 h 1 s". A zero total still prints "0 s" rather than an empty string.
TEST(FormatDuration, LargestUnitsFirstAndNoEmptyParts) {
  EXPECT_EQ(format_duration(seconds(600)), "10 min");
  EXPECT_EQ(format_duration(seconds(3900)), "1 h 5 min");
  EXPECT_EQ(format_duration(seconds(3600)), "1 h");
  EXPECT_EQ(format_duration(seconds(90)), "1 min 30 s");
  EXPECT_EQ(format_duration(seconds(3601)), "1 h 1 s");
  EXPECT_EQ(format_duration(seconds(0)), "0 s");
}

TEST(TimerRequest, SentencesReachTheirIntentWithDurationAndName) {
  struct Case {
    std::string_view line;
    TimerIntent intent;
    long long length;
    std::string_view name;
  };
  // A length of 0 means no duration was named, and an empty name means none was given. The name
  // may come before "de", after "appelé" or after "pour les", and may hold an intent word ("pause
  // café") without changing the intent. Cancel and pause keep a duration named with them (300). A
  // bare "minuteur" and the word "timer" reach no intent from this reader.
  const Case cases[] = {
      {"minuteur 5 minutes", TimerIntent::start, 300, ""},
      {"minuteur de 1 heure et 5 minutes", TimerIntent::start, 3900, ""},
      {"mets un minuteur de 30 secondes", TimerIntent::start, 30, ""},
      {"crée un minuteur pâtes de 10 minutes", TimerIntent::start, 600, "pâtes"},
      {"minuteur 5 minutes appelé thé", TimerIntent::start, 300, "thé"},
      {"démarre un minuteur pour 1 h 30", TimerIntent::start, 5400, ""},
      {"minuteur 1 heure", TimerIntent::start, 3600, ""},
      {"minuterie d'une demi-heure", TimerIntent::start, 1800, ""},
      {"compte à rebours de un quart d'heure", TimerIntent::start, 900, ""},
      {"lance un minuteur de 10 minutes pour les pâtes", TimerIntent::start, 600, "pâtes"},
      {"combien de temps reste-t-il", TimerIntent::status, 0, ""},
      {"combien de temps reste-t-il sur mon minuteur", TimerIntent::status, 0, ""},
      {"combien de temps reste-t-il au minuteur pâtes", TimerIntent::status, 0, "pâtes"},
      {"il reste combien de temps", TimerIntent::status, 0, ""},
      {"où en est le minuteur", TimerIntent::status, 0, ""},
      {"liste des minuteurs", TimerIntent::list, 0, ""},
      {"mes minuteurs", TimerIntent::list, 0, ""},
      {"annule le minuteur", TimerIntent::cancel, 0, ""},
      {"arrête le minuteur pâtes", TimerIntent::cancel, 0, "pâtes"},
      {"supprime le minuteur de 5 minutes", TimerIntent::cancel, 300, ""},
      {"arrête tous les minuteurs", TimerIntent::cancel_all, 0, ""},
      {"mets le minuteur en pause", TimerIntent::pause, 0, ""},
      {"pause le minuteur pâtes", TimerIntent::pause, 0, "pâtes"},
      {"suspends le minuteur de 5 minutes", TimerIntent::pause, 300, ""},
      {"reprends le minuteur", TimerIntent::resume, 0, ""},
      {"relance le minuteur thé", TimerIntent::resume, 0, "thé"},
      {"minuteur 10 minutes appelé pause café", TimerIntent::start, 600, "pause café"},
      {"minuteur", TimerIntent::none, 0, ""},
      {"quelle heure est-il", TimerIntent::none, 0, ""},
      {"timer 5 minutes", TimerIntent::none, 0, ""},
  };
  for (const Case& c : cases) {
    const TimerRequest request = read_timer_request(c.line);
    EXPECT_EQ(request.intent, c.intent) << c.line;
    // count() is compared with whole seconds, so "1 h 30" must come out as 5400.
    EXPECT_EQ(request.duration.count(), c.length) << c.line;
    EXPECT_EQ(request.name, c.name) << c.line;
  }
  // The forgiving reader takes keywords the strict one refuses: "timer 5 minutes" becomes a start,
  // and "chrono 2 min" a start of 120 s.
  EXPECT_EQ(read_forgiving_timer_request("timer 5 minutes").intent, TimerIntent::start);
  EXPECT_EQ(read_forgiving_timer_request("chrono 2 min").duration, seconds(120));
}

TEST(DelayedRequest, DelayBeforeOrAfterTheLine) {
  struct Case {
    std::string_view line;
    long long delay;
    std::string_view inner;
  };
  // The delay is "dans" plus a duration, at the start or at the end of the line. The rest becomes
  // the inner line with its capitals kept ("Firefox", "Lyon"), while "Dans" is matched whatever
  // its case.
  const Case cases[] = {
      {"dans 5 minutes lance firefox", 300, "lance firefox"},
      {"lance Firefox dans 5 minutes", 300, "lance Firefox"},
      {"dans 10 minutes météo à Lyon", 600, "météo à Lyon"},
      {"Dans une heure et demie lance gimp", 5400, "lance gimp"},
  };
  for (const Case& c : cases) {
    const auto request = read_delayed_request(c.line);
    ASSERT_TRUE(request.has_value()) << c.line;
    EXPECT_EQ(request->delay.count(), c.delay) << c.line;
    EXPECT_EQ(request->line, c.inner) << c.line;
  }
  // Each is refused: a delay with nothing to run, a delay that is no duration ("5 jours", "la
  // cuisine"), a line with no delay, and a question that ends in an otherwise valid delay.
  for (const std::string_view line : {"dans 5 minutes", "météo dans 5 jours", "quel temps fera-t-il à Lyon dans 2 heures", "lance firefox", "dans la cuisine lance x"})
    EXPECT_FALSE(read_delayed_request(line).has_value()) << line;
}

// Each prompt comes this long after the one before.
void advance_at_each_prompt(testing::FakeWorld& world, std::chrono::seconds step) {
  // The previous reader is captured by value, so the new lambda calls it and not itself. world is
  // captured by reference and must outlive every read. The clock moves before each read, so with a
  // step of 4 min the n-th prompt is read at n×4 min.
  world.services.read_line = [&world, step, read = world.services.read_line](std::string_view prompt) {
    world.steady += step;
    return read(prompt);
  };
}

TEST(TimerSession, StartsAsksCancelsAndRingsBeforeThePrompt) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  // Prompts are read at 4, 8, 12, 16, 20 and 24 min. pâtes runs from 4 to 14 and thé from 8 to 68,
  // so at 12 they have 14−12 = 2 and 68−12 = 56 min left. By the read at 16, pâtes is past its
  // end.
  advance_at_each_prompt(world, std::chrono::minutes(4));
  world.input = {"crée un minuteur pâtes de 10 minutes", "minuteur 1 heure appelé thé", "combien de temps reste-t-il",
                 "annule le minuteur thé", "liste des minuteurs", "quelle heure est-il"};
  testing::run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  EXPECT_NE(out.find("C'est parti : minuteur pâtes de 10 min."), std::string::npos) << out;
  EXPECT_NE(out.find("C'est parti : minuteur thé de 1 h."), std::string::npos) << out;
  // Started at 4 and 8 minutes, asked at 12.
  EXPECT_NE(out.find("Minuteur pâtes (10 min) : il reste 2 min."), std::string::npos) << out;
  EXPECT_NE(out.find("Minuteur thé (1 h) : il reste 56 min."), std::string::npos) << out;
  // Ended during the turn that cancels the other one: shown after its output, before the next
  // prompt, with the bell.
  const std::size_t cancelled = out.find("Le minuteur thé (1 h) est annulé.");
  // The ring starts on a fresh line after one space, and ends with the terminal bell just before
  // its newline.
  const std::size_t ring = out.find("\n ⏰ Le minuteur pâtes (10 min) est terminé !\a\n");
  ASSERT_NE(cancelled, std::string::npos) << out;
  ASSERT_NE(ring, std::string::npos) << out;
  EXPECT_LT(cancelled, ring);
  EXPECT_LT(ring, out.find("Aucun minuteur en cours."));
  EXPECT_LT(out.find("Aucun minuteur en cours."), out.find("L'heure actuelle est"));
  // No line fell through to the web search offer, whose question names the Internet.
  EXPECT_EQ(out.find("Internet"), std::string::npos) << out;
  // Both timers have left the schedule: one rang, the other was cancelled.
  EXPECT_TRUE(session.scheduled.empty());
  // The spoken form leaves out the bracketed length and the alarm-clock sign.
  EXPECT_EQ(world.spoken.back(), "Le minuteur pâtes est terminé !");
}

TEST(TimerSession, APausedTimerKeepsItsTimeLeftAndNeverRingsUntilResumed) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  advance_at_each_prompt(world, std::chrono::minutes(3));
  // Started at 3 minutes, paused at 6 with 7 left; 9 minutes later it resumes with 7 left.
  world.input = {"minuteur pâtes 10 minutes", "mets le minuteur en pause", "liste des minuteurs", "heure", "heure",
                 "reprends le minuteur", "combien de temps reste-t-il", "reprends le minuteur"};
  // Prompts are read at 3, 6, …, 24 min. Resumed at 18 with 7 min left, the timer is due at 25, so
  // at 21 it has 25−21 = 4 min left. The second resume, at 24, finds no timer in pause.
  testing::run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  EXPECT_NE(out.find("Le minuteur pâtes (10 min) est en pause : il reste 7 min."), std::string::npos) << out;
  EXPECT_NE(out.find("Minuteur pâtes (10 min) : en pause, il reste 7 min."), std::string::npos) << out;
  EXPECT_NE(out.find("Le minuteur pâtes (10 min) reprend : il reste 7 min."), std::string::npos) << out;
  EXPECT_NE(out.find("Minuteur pâtes (10 min) : il reste 4 min."), std::string::npos) << out;
  EXPECT_NE(out.find("Aucun minuteur n'est en pause."), std::string::npos) << out;
  EXPECT_EQ(out.find("est terminé"), std::string::npos) << out;
  ASSERT_EQ(session.scheduled.size(), 1U);
  // The one timer is running again, so resuming cleared its stored time left.
  EXPECT_FALSE(session.scheduled.front().paused_left.has_value());
}

TEST(TimerSession, AnnuleAloneTakesBackTheLatestItem) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  // No clock step is set, so the timer never comes due. The first "annule" takes it back; the
  // second, with nothing scheduled, gets the plain dismissal.
  world.input = {"minuteur 5 minutes", "annule", "annule"};
  testing::run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  EXPECT_NE(out.find("Le minuteur (5 min) est annulé."), std::string::npos) << out;
  EXPECT_NE(out.find("D'accord, on laisse tomber."), std::string::npos) << out;
  EXPECT_TRUE(session.scheduled.empty());
}

TEST(DelayedCommand, RunsTheLineWhenDueAndRefusesWhatNothingWouldTake) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  advance_at_each_prompt(world, std::chrono::minutes(3));
  // This wall-clock date fixes the answer the delayed line gives. The schedule runs on the steady
  // clock, which each prompt moves.
  world.time = {.hour = 9, .year = 2026, .month = 12, .day = 1, .weekday = 2};
  // Prompts are read at 3, 6, 9 and 12 min, so the delayed line is due at 3+5 = 8. That is not yet
  // reached after the turn read at 6, but is passed after the turn read at 9. "blablabla" would
  // reach no command, so it is refused at once and never queued.
  world.input = {"dans 5 minutes quel jour sommes-nous", "dans 2 minutes blablabla", "heure", "heure"};
  testing::run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  EXPECT_NE(out.find("C'est noté : « quel jour sommes-nous » dans 5 min."), std::string::npos) << out;
  EXPECT_NE(out.find("Je ne saurais pas quoi faire de « blablabla » : rien n'est programmé."), std::string::npos)
      << out;
  EXPECT_EQ(out.find("Internet"), std::string::npos) << out;
  // Due before the fourth prompt: after the first clock line, and run as if typed.
  const std::size_t due = out.find("⏰ Commande programmée : quel jour sommes-nous");
  ASSERT_NE(due, std::string::npos) << out;
  EXPECT_LT(out.find("L'heure actuelle est"), due);
  // The search starts from the due notice, so the date found there must come from running the
  // delayed line.
  EXPECT_NE(out.find("Nous sommes le mardi 1er décembre 2026.", due), std::string::npos) << out;
}

// A name or a line typed with a terminal sequence in it is shown, never obeyed.
TEST(TimerSession, TypedNamesAndLinesAreShownWithoutTheirControlCharacters) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  advance_at_each_prompt(world, std::chrono::minutes(3));
  world.input = {"minuteur 10 minutes appelé thé\x1b]0;x\x07", "liste des minuteurs",
                 "dans 5 minutes quelle heure est-il\x1b[2J", "dans 2 minutes bla\x1b[2J", "heure", "heure"};
  testing::run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  for (const std::string_view shown :
       {"C'est parti : minuteur thé\\u{1b}] 0 x\\u{7} de 10 min.", "Minuteur thé\\u{1b}] 0 x\\u{7} (10 min)",
        "C'est noté : « quelle heure est-il\\u{1b}[2J » dans 5 min.", "Je ne saurais pas quoi faire de « bla\\u{1b}[2J »",
        "⏰ Commande programmée : quelle heure est-il\\u{1b}[2J"})
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
}

TEST(OneShotTimer, WaitsForItsTimerThenRings) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  // One-shot mode has no later prompt to ring before, so it waits out the timer. Exactly one wait,
  // of the full 10 minutes, is recorded, and then the ring is shown.
  const auto ran = testing::run_sync(run_lines(session, {"minuteur 10 minutes"}));
  ASSERT_TRUE(ran.has_value());
  EXPECT_TRUE(*ran);
  ASSERT_EQ(world.waits.size(), 1u);
  EXPECT_EQ(world.waits[0], std::chrono::minutes(10));
  EXPECT_NE(world.out.str().find("\n ⏰ Le minuteur (10 min) est terminé !\a\n"), std::string::npos) << world.out.str();
}

}  // namespace
}  // namespace orvane
