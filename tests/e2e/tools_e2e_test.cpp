// The local tools in the built program: launcher mode and the help page with a stand-in
// desktop opener, and the clock under a faked system time.
#include <gtest/gtest.h>

#include <regex>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tools/help_page.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

// A home with a quiet configuration and an xdg-open that writes where it ran and what it got.
struct Desktop {
  TempDir home;
  Desktop() {
    testing::write_file(home / "assistantorvaneconf.tkt", testing::quiet_config());
    std::filesystem::create_directory(home / "bin");
    testing::write_script(home / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s %s\\n' \"$PWD\" \"$*\" >> \"$HOME/opened\"\n");
  }
  ProgramSetup setup(std::string input) const {
    return ProgramSetup{.input = std::move(input),
                        .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}},
                        .path_first = {home / "bin"}};
  }
  std::string opened() const { return testing::read_file(home / "opened"); }
};

TEST(LauncherModeProgram, OpensTheChosenPageThroughTheDesktop) {
  Desktop desktop;
  const auto run = testing::run_orvane(desktop.setup("launcher\n4\nmode l\nq\n"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string store_page = std::string(ORVANE_STORE_SITE) + "/site/mijotine/";
  EXPECT_TRUE(desktop.opened().ends_with(" " + store_page + "\n")) << desktop.opened();
  EXPECT_NE(run.out.find("\n 4. Mijotine  Une APP android pour cuisiner\n    " + store_page + "\n"), std::string::npos);
  // After one answer the loop takes the next line; after "q" nothing more is printed.
  EXPECT_NE(run.out.find("> \nOuverture de: Mijotine (" + store_page + ")\n\n marie: \n=== Mode Launcher Orvane ===\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("(ou 'q' pour quitter) :\n> \n marie: \n")) << run.out;
}

TEST(HelpPageProgram, WritesThePageInTheWorkingFolderAndOpensIt) {
  Desktop desktop;
  TempDir working;
  ProgramSetup setup = desktop.setup("aide\n");
  setup.working_folder = working.path();
  const auto run = testing::run_orvane(setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::read_file(working / "aide.html"), HELP_PAGE_HTML);
  EXPECT_FALSE(std::filesystem::exists(desktop.home / "aide.html"));
  EXPECT_EQ(desktop.opened(), working.path().string() + " aide.html\n");
  EXPECT_TRUE(run.out.ends_with("\n marie: \n ✨ vedidi ✨ Génération de la page d'aide...\n\n marie: \n")) << run.out;
}

// faketime preloads its library ahead of AddressSanitizer's runtime, which refuses by default to
// start behind another library; the two replace different functions, so a sanitized build lets it be.
ProgramSetup preloadable(ProgramSetup setup) {
#if defined(__SANITIZE_ADDRESS__)
  setup.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
#endif
  return setup;
}

TEST(ClockProgram, TellsTheFakedTimeInTheTimeZoneOfTz) {
  Desktop desktop;
  ProgramSetup frozen = preloadable(desktop.setup("heure\n"));
  const auto midnight = testing::run_program({"/usr/bin/faketime", "-f", "2024-03-10 00:00:00", ORVANE_BINARY}, frozen);
  EXPECT_EQ(midnight.status, 0);
  EXPECT_TRUE(midnight.out.ends_with("\n marie: \n ✨ vedidi ✨ L'heure actuelle est 00:00:00\n\n marie: \n"))
      << midnight.out;

  // One instant, 09:05:03 UTC, seen from two zones; the faked clock runs on from there.
  for (const auto& [zone, time] : {std::pair{"UTC", "09:05:0"}, std::pair{"IST-5:30", "14:35:0"}}) {
    ProgramSetup setup = preloadable(desktop.setup("heure\n"));
    setup.environment["TZ"] = zone;
    const auto run = testing::run_program({"/usr/bin/faketime", "@1710061503", ORVANE_BINARY}, setup);
    EXPECT_EQ(run.status, 0);
    const std::regex answer(std::string("[\\s\\S]*L'heure actuelle est ") + time + "[0-9]\n\n marie: \n");
    EXPECT_TRUE(std::regex_match(run.out, answer)) << zone << "\n" << run.out;
  }
}

}  // namespace
}  // namespace orvane
