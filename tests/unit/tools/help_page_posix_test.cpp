// The help page when POSIX refuses the file (a working folder that is gone, a disk that is full)
// and when the desktop's opener fails.
#include "tools/help_page.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/browser.hpp"
#include "support/help_page_fixture.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

using HelpPageFailure = testing::InFreshWorkingFolder;
using testing::red;

TEST_F(HelpPageFailure, AFolderThatIsGoneIsReported) {
  fs::create_directory(folder_ / "gone");
  fs::current_path(folder_ / "gone");
  fs::remove(folder_ / "gone");
  write_help_page(world_.services);
  EXPECT_EQ(world_.out.str(), red("Impossible de créer le fichier: No such file or directory (os error 2)"));
  EXPECT_TRUE(world_.opened_files.empty());
}

TEST_F(HelpPageFailure, AFailedWriteIsReportedAndThePageIsNotOpened) {
  fs::create_symlink("/dev/full", folder_ / "aide.html");
  write_help_page(world_.services);
  EXPECT_EQ(world_.out.str(), red("Erreur d'écriture dans le fichier: No space left on device (os error 28)"));
  EXPECT_TRUE(world_.opened_files.empty());
}

TEST_F(HelpPageFailure, AnOpenerThatFailsAtOnceIsReportedWithItsCode) {
  fs::create_directory(folder_ / "bin");
  testing::write_script(folder_ / "bin" / "xdg-open", "#!/bin/sh\nexit 3\n");
  const std::string saved_path = std::getenv("PATH");
  ::setenv("PATH", ((folder_ / "bin").string() + ":" + saved_path).c_str(), 1);
  world_.services.open_file = open_file_with_system;
  write_help_page(world_.services);
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(world_.out.str(), red("Impossible d'ouvrir la page web: xdg-open a échoué (code 3)"));
  EXPECT_TRUE(fs::exists(folder_ / "aide.html"));
}

}  // namespace
}  // namespace orvane
