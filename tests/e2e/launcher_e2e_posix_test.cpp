// The application launcher in the built program: the URI way through the desktop's opener and
// a program found in the user's own folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

TEST(Launcher, OpensApplicationUrisAndStartsProgramsFromTheUsersFolders) {
  TempDir home;
  testing::write_file(home / "assistantorvaneconf.tkt", testing::quiet_config());
  std::filesystem::create_directories(home / "bin");
  testing::write_script(home / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened\"\n");
  const auto program = home / ".local" / "bin" / "orvane-essai-lanceur";
  std::filesystem::create_directories(program.parent_path());
  testing::write_script(program, "#!/bin/sh\necho \"ran $#\" >> \"$HOME/ran\"\n");

  // Started programs share the console, so the run ends only once they have ended too.
  const auto run = testing::run_orvane(ProgramSetup{
      .input = "lance horloge\nLance moi Orvane-Essai-Lanceur\nlance orvane-introuvable\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}},
      .path_first = {home / "bin"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::read_file(home / "opened"), "ms-clock://\n");
  EXPECT_EQ(testing::read_file(home / "ran"), "ran 0\n");
  EXPECT_TRUE(run.out.ends_with(
      "\n marie: L'application 'horloge' a été lancée avec succès.\n"
      "\n marie: Tentative de lancement de l'application à : \"" + program.string() + "\"\n"
      "L'application '" + program.string() + "' a été lancée avec succès.\n"
      "\n marie: Aucune application trouvée pour 'orvane-introuvable'\n"
      "\n marie: \n"))
      << run.out;
}

}  // namespace
}  // namespace orvane
