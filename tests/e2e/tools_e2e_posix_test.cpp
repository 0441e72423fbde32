// The clock in the built program under a faked system time, which faketime gives on POSIX.
#include <gtest/gtest.h>

#include <regex>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

struct QuietHome {
  TempDir home;
  QuietHome() { testing::write_config(home.path(), testing::quiet_config()); }
  ProgramSetup setup(std::string input) const {
    return ProgramSetup{.input = std::move(input),
                        .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}};
  }
};

// faketime preloads its library ahead of AddressSanitizer's runtime, which refuses by default to
// start behind another library; the two replace different functions, so a sanitized build lets it be.
ProgramSetup preloadable(ProgramSetup setup) {
#if defined(__SANITIZE_ADDRESS__)
  setup.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
#endif
  return setup;
}

TEST(ClockProgram, TellsTheFakedTimeInTheTimeZoneOfTz) {
  QuietHome quiet;
  ProgramSetup frozen = preloadable(quiet.setup("heure\n"));
  const auto midnight = testing::run_program({"/usr/bin/faketime", "-f", "2024-03-10 00:00:00", ORVANE_BINARY}, frozen);
  EXPECT_EQ(midnight.status, 0);
  EXPECT_TRUE(midnight.out.ends_with("\n Marie: \n ✨ Vedidi ✨ L'heure actuelle est 00:00:00\n\n Marie: \n"))
      << midnight.out;

  // One instant, 09:05:03 UTC, seen from two zones; the faked clock runs on from there.
  for (const auto& [zone, time] : {std::pair{"UTC", "09:05:0"}, std::pair{"IST-5:30", "14:35:0"}}) {
    ProgramSetup setup = preloadable(quiet.setup("heure\n"));
    setup.environment["TZ"] = zone;
    const auto run = testing::run_program({"/usr/bin/faketime", "@1710061503", ORVANE_BINARY}, setup);
    EXPECT_EQ(run.status, 0);
    const std::regex answer(std::string("[\\s\\S]*L'heure actuelle est ") + time + "[0-9]\n\n Marie: \n");
    EXPECT_TRUE(std::regex_match(run.out, answer)) << zone << "\n" << run.out;
  }
}

}  // namespace
}  // namespace orvane
