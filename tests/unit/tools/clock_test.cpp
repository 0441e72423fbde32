// The clock: the time of day in the reply frame, and the lines that ask for it.
#include "tools/clock.hpp"

#include <gtest/gtest.h>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

// Brace order shows that hour, minute and second are the first fields of LocalTime; each one is
// printed zero-padded to two digits on a 24-hour clock.
TEST(ShowTime, TwoDigitsEachAndTwentyFourHours) {
  const std::pair<LocalTime, std::string_view> cases[] = {
      {{9, 5, 3}, "09:05:03"},
      {{0, 0, 0}, "00:00:00"},
      {{23, 59, 59}, "23:59:59"},
      {{13, 0, 7}, "13:00:07"},
  };
  for (const auto& [time, text] : cases) {
    // A fresh world for each case keeps the output down to a single answer.
    testing::FakeWorld world;
    world.time = time;
    show_time(world.services, "Vedidi");
    EXPECT_EQ(world.out.str(),
              "\n \x1b[38;2;145;255;145m✨ Vedidi ✨ L'heure actuelle est " + std::string(text) + "\x1b[0m\n");
  }
}

// The session is made while the environment still allows the mark. OS is then set to a Windows
// name, and the answer comes out without the ✨ marks, so the mark is chosen again on each call.
TEST(ShowTime, WorksOutTheMarkOnEveryCall) {
  testing::FakeWorld world;
  world.services.colour = false;
  world.time = {9, 5, 3};
  Session session = world.make_session();  // started with the mark
  world.environment["OS"] = "Microsoft Windows 10 Pro";
  world.input = {"heure"};
  testing::run_sync(run_command_loop(session));
  EXPECT_NE(world.out.str().find("\n  Vedidi  L'heure actuelle est 09:05:03\n"), std::string::npos)
      << world.out.str();
}

// Any line containing "heure" in any case gets the time, even inside "malheureux" or as "heures".
// Four lines therefore give four answers, and "est-il" never reaches the calculator.
TEST(ShowTime, AnyLineWithHeureGetsTheTimeAndNothingIsSpoken) {
  testing::FakeWorld world;
  world.services.colour = false;
  world.time = {7, 30, 0};
  Session session = world.make_session();
  world.input = {"Quelle heure est-il ?", "je suis malheureux", "de bonne HEURE", "heures"};
  testing::run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  std::size_t answers = 0;
  // Each search resumes one character past the previous match, so every occurrence is counted.
  for (std::size_t at = out.find("L'heure actuelle est 07:30:00"); at != std::string::npos;
       at = out.find("L'heure actuelle est 07:30:00", at + 1))
    ++answers;
  EXPECT_EQ(answers, 4u) << out;
  EXPECT_EQ(out.find("Il y a une erreur"), std::string::npos);
  EXPECT_TRUE(world.spoken.empty());
}

}  // namespace
}  // namespace orvane
