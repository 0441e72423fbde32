// "Laisse tomber": the lines that take a request back, and their short answer.
#include "tools/never_mind.hpp"

#include <gtest/gtest.h>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

// read_never_mind accepts only the bare phrases, with or without trailing punctuation.
// read_forgiving_never_mind also takes added words such as "stp", "merci" or a leading "non". Both
// refuse a line that names something ("la météo", "pas le pain"). With something scheduled,
// "annule" is no longer taken, while "chut" still hushes.
TEST(NeverMind, FixedAndForgivingReadings) {
  struct Case {
    std::string_view line;
    bool scheduled;
    NeverMind fixed;
    NeverMind forgiving;
  };
  const Case cases[] = {
      {"laisse tomber", false, NeverMind::drop, NeverMind::drop},
      {"laisse tomber !", false, NeverMind::drop, NeverMind::drop},
      {"oublie", false, NeverMind::drop, NeverMind::drop},
      {"non rien", false, NeverMind::drop, NeverMind::drop},
      {"annule", false, NeverMind::drop, NeverMind::drop},
      {"annule", true, NeverMind::no, NeverMind::no},
      {"tais-toi", false, NeverMind::hush, NeverMind::hush},
      {"chut", true, NeverMind::hush, NeverMind::hush},
      {"silence", false, NeverMind::hush, NeverMind::hush},
      {"laisse tomber stp", false, NeverMind::no, NeverMind::drop},
      {"non laisse tomber", false, NeverMind::no, NeverMind::drop},
      {"oublie ca merci", false, NeverMind::no, NeverMind::drop},
      {"laisse tomber la météo", false, NeverMind::no, NeverMind::no},
      {"oublie pas le pain", false, NeverMind::no, NeverMind::no},
  };
  for (const Case& c : cases) {
    // Each line is read both ways with the same scheduled flag.
    EXPECT_EQ(read_never_mind(c.line, c.scheduled), c.fixed) << c.line;
    EXPECT_EQ(read_forgiving_never_mind(c.line, c.scheduled), c.forgiving) << c.line;
  }
}

TEST(NeverMind, AcknowledgesWithoutTheSearchOffer) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  // The two lines are given after make_session, and the loop reads them when it runs.
  world.input = {"laisse tomber", "chut"};
  testing::run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  // Each answer comes on its own line after the assistant's prefix, and colour is off so no escape
  // codes appear between.
  EXPECT_NE(out.find("\n ✨ Vedidi ✨ D'accord, on laisse tomber.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n ✨ Vedidi ✨ D'accord, je me tais.\n"), std::string::npos) << out;
  // Neither line triggers the Internet search offer, opens a URL, or is spoken.
  EXPECT_EQ(out.find("Internet"), std::string::npos) << out;
  EXPECT_TRUE(world.opened_urls.empty());
  EXPECT_TRUE(world.spoken.empty());
  // Only the hush silences the voice.
  EXPECT_EQ(world.voice_stops, 1);
}

}  // namespace
}  // namespace orvane
