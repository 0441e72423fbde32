// The real synthesizer: French text becomes samples, and a faster rate makes fewer of them.
#include "platform/speech.hpp"

#include <gtest/gtest.h>

#include "session/speak.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

TEST(Speech, SynthesisYieldsFewerSamplesAtAFasterRate) {
  const auto normal = synthesize("Téléchargement de la mise à jour en cours", 1.0);
#ifdef _WIN32
  if (!normal) GTEST_SKIP() << "no voice of this system can synthesise: " << normal.error();
#endif
  const auto faster = synthesize("Téléchargement de la mise à jour en cours", 1.33);
  ASSERT_TRUE(normal) << normal.error();
  ASSERT_TRUE(faster) << faster.error();
  EXPECT_GT(normal->size(), 10000U);
  EXPECT_LT(faster->size(), normal->size() * 9 / 10);
}

TEST(Speech, FailingVoiceIsReportedOnceThenSilent) {
  testing::FakeWorld world;
  world.voice_fails = true;
  Session session = world.make_session();
  speak(session, "un");
  speak(session, "deux");
  EXPECT_FALSE(session.settings.voice_help);
  const std::string out = world.out.str();
  EXPECT_EQ(out, "\n \x1b[38;2;255;85;85mSynthèse vocale indisponible (aucune sortie audio) : l'assistant continue sans "
                 "la voix.\x1b[0m\n");
}

TEST(Speech, NothingIsSpokenWhenVoiceHelpIsOff) {
  testing::FakeWorld world;
  Session session = world.make_session();
  session.settings.voice_help = false;
  speak(session, "un");
  EXPECT_TRUE(world.spoken.empty());
  EXPECT_EQ(world.out.str(), "");
}

}  // namespace
}  // namespace orvane
