// Reminders in the built program: set by one run, still there for the next.
#include <gtest/gtest.h>

#include <thread>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

TEST(RemindersProgram, OneDueWhileClosedIsShownAtTheNextStartThenGone) {
  const TempDir home;
  const TempDir state;
  testing::write_config(home.path(), testing::quiet_config());
  const ProgramSetup setup{.environment = {{"HOME", home.path().string()},
                                           {"XDG_STATE_HOME", state.path().string()},
                                           {"LOCALAPPDATA", state.path().string()},  // Windows
                                           {"NO_COLOR", "1"},
                                           {"TZ", "UTC"}}};

  // The one-shot line keeps the reminder and returns at once, without waiting for it.
  const auto set = testing::run_program({ORVANE_BINARY, "-c", "rappelle-moi dans 1 seconde de sortir le linge"}, setup);
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("C’est noté : je vous rappellerai de sortir le linge dans 1 s, à "), std::string::npos)
      << set.out;
  const auto file = state / "orvane" / "rappels";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(testing::read_file(file).find("\tsortir le linge\n"), std::string::npos);

  // The wall clock is the system's in every run: the reminder falls due for real.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ProgramSetup next = setup;
  next.input = "mes rappels\n";
  const auto started = testing::run_orvane(next);
  EXPECT_EQ(started.status, 0) << started.err;
  const std::size_t greeting = started.out.find("bienvenue sur l'assistant Orvane !");
  const std::size_t missed = started.out.find("Rappel manqué : sortir le linge (prévu ");
  ASSERT_NE(missed, std::string::npos) << started.out;
  EXPECT_LT(greeting, missed);
  EXPECT_NE(started.out.find("Aucun rappel prévu.", missed), std::string::npos) << started.out;
  EXPECT_EQ(testing::read_file(file), "");
}

}  // namespace
}  // namespace orvane
