// The local tools in the built program: launcher mode and the help page with a stand-in
// desktop opener (the clock under a faked system time: tools_e2e_posix_test.cpp).
#include <gtest/gtest.h>

#include "support/eventually.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tools/help_page.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

// A home with a quiet configuration and an xdg-open that writes what it got into "opened" in
// the folder it runs in. Under Wine the shell hands what it opens to the host's xdg-open, and
// the test's environment puts the same script first on the host's PATH.
struct Desktop {
  TempDir home;
  Desktop() {
    testing::write_config(home.path(), testing::quiet_config());
    std::filesystem::create_directory(home / "bin");
    testing::write_script(home / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> opened\n");
  }
  ProgramSetup setup(std::string input) const {
    return ProgramSetup{.input = std::move(input),
                        .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}},
                        .path_first = {home / "bin"},
                        .working_folder = home.path()};
  }
};

// What the opener recorded in `folder`; Wine's shell starts it on its own, so it may write a
// moment after the assistant ends.
std::string opened_in(const std::filesystem::path& folder) {
  std::string opened;
  (void)testing::eventually([&] {
    opened = testing::read_file(folder / "opened");
    return opened.ends_with('\n');
  });
  return opened;
}

TEST(LauncherModeProgram, OpensTheChosenPageThroughTheDesktop) {
  if (!testing::opener_can_be_stood_in()) GTEST_SKIP() << "on Windows itself the real browser would open";
  Desktop desktop;
  const auto run = testing::run_orvane(desktop.setup("launcher\n4\nmode l\nq\n"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string store_page = std::string(ORVANE_STORE_SITE) + "/site/mijotine/";
  EXPECT_EQ(opened_in(desktop.home.path()), store_page + "\n");
  EXPECT_NE(run.out.find("\n 4. Mijotine  Une APP android pour cuisiner\n    " + store_page + "\n"), std::string::npos);
  // After one answer the loop takes the next line; after "q" nothing more is printed.
  EXPECT_NE(run.out.find("> \nOuverture de: Mijotine (" + store_page + ")\n\n Marie: \n=== Mode Launcher Orvane ===\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("(ou 'q' pour quitter) :\n> \n Marie: \n")) << run.out;
}

TEST(HelpPageProgram, WritesThePageInTheWorkingFolderAndOpensIt) {
  if (!testing::opener_can_be_stood_in()) GTEST_SKIP() << "on Windows itself the real browser would open";
  Desktop desktop;
  TempDir working;
  ProgramSetup setup = desktop.setup("aide\n");
  setup.working_folder = working.path();
  const auto run = testing::run_orvane(setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::read_file(working / "aide.html"), HELP_PAGE_HTML);
  EXPECT_FALSE(std::filesystem::exists(desktop.home / "aide.html"));
  // The page is handed over by its name in the working folder (Wine's shell makes that a
  // file:// address of the same file).
  const std::string opened = opened_in(working.path());
  EXPECT_TRUE(opened == "aide.html\n" || (opened.starts_with("file:///") && opened.ends_with("/aide.html\n"))) << opened;
  EXPECT_TRUE(run.out.ends_with("\n Marie: \n ✨ Vedidi ✨ Génération de la page d'aide...\n\n Marie: \n")) << run.out;
}

}  // namespace
}  // namespace orvane
