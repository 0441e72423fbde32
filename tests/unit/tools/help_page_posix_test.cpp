// The help page when POSIX refuses the file (a working folder that is gone, a file-size limit), a
// link in its place, and the desktop's opener failing.
#include "tools/help_page.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "platform/browser.hpp"
#include "platform/files.hpp"
#include "support/help_page_fixture.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

using HelpPageFailure = testing::InFreshWorkingFolder;
using testing::red;

// The folder is created, entered and then removed while it is still the working folder, so
// creating aide.html fails. The system's error text is printed in red and nothing is opened.
TEST_F(HelpPageFailure, AFolderThatIsGoneIsReported) {
  fs::create_directory(folder_ / "gone");
  fs::current_path(folder_ / "gone");
  fs::remove(folder_ / "gone");
  write_help_page(world_.services);
  EXPECT_EQ(world_.out.str(), red("Impossible de créer le fichier: Aucun fichier ou dossier de ce nom (os error 2)"));
  EXPECT_TRUE(world_.opened_files.empty());
}

// Under POSIX a write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Only
// when that signal does not end it does the write return an error, as this test expects.
TEST_F(HelpPageFailure, AFailedWriteIsReportedAndThePageIsNotOpened) {
  // The page is far longer than the file-size limit allows; the write fails as on a full disk.
  fail_writes_past_file_size_limit();
  // The limit is saved and restored right after the call, before any check runs, so the rest of
  // the test run writes under the normal limit.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // 1024 bytes is far less than the page, so the write stops partway.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  write_help_page(world_.services);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(world_.out.str(), red("Erreur d'écriture dans le fichier: Fichier trop volumineux (os error 27)"));
  EXPECT_TRUE(world_.opened_files.empty());
  // After the failure the folder is empty: no aide.html and no partial or temporary file remain.
  EXPECT_FALSE(fs::exists(folder_ / "aide.html"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 0) << "no piece is left";
}

// Each link named aide.html (to a user's file, to a device, or to nothing) is replaced by a
// regular file holding the page. The write succeeds and prints nothing, and the link's target is
// left alone.
TEST_F(HelpPageFailure, ALinkNamedLikeThePageIsReplacedNeverWrittenThrough) {
  testing::write_file(folder_ / "precieux", "à garder\n");
  const std::pair<const char*, fs::path> links[] = {
      {"a file of the user's", folder_ / "precieux"},
      {"a device", "/dev/full"},
      {"nothing", folder_ / "absent"},
  };
  for (const auto& [name, target] : links) {
    SCOPED_TRACE(name);
    // Each iteration removes the regular file the previous one left, so the new link can take its
    // name; on the first pass nothing is there to remove.
    fs::remove(folder_ / "aide.html");
    fs::create_symlink(target, folder_ / "aide.html");
    // Clearing the output lets each iteration check its own silence.
    world_.out.str("");
    EXPECT_TRUE(write_help_page(world_.services));
    EXPECT_EQ(world_.out.str(), "");
    EXPECT_FALSE(fs::is_symlink(folder_ / "aide.html"));
    EXPECT_EQ(testing::read_file(folder_ / "aide.html"), HELP_PAGE_HTML);
  }
  // After all three links, the user's file still holds its text and the dangling target was never
  // created.
  EXPECT_EQ(testing::read_file(folder_ / "precieux"), "à garder\n");
  EXPECT_FALSE(fs::exists(folder_ / "absent"));
}

// A script that exits with 3 is put first on PATH as xdg-open, and open_file_with_system replaces
// the fake opener so the real launch runs. The failure and its code appear in red, followed by
// where the page was saved, and the page stays on disk.
TEST_F(HelpPageFailure, AnOpenerThatFailsAtOnceIsReportedWithItsCode) {
  fs::create_directory(folder_ / "bin");
  testing::write_script(folder_ / "bin" / "xdg-open", "#!/bin/sh\nexit 3\n");
  const std::string saved_path = std::getenv("PATH");
  ::setenv("PATH", ((folder_ / "bin").string() + ":" + saved_path).c_str(), 1);
  world_.services.open_file = open_file_with_system;
  write_help_page(world_.services);
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(world_.out.str(), red("Impossible d'ouvrir la page web: xdg-open a échoué (code 3)") +
                                  " La page d'aide est enregistrée dans : " + (fs::current_path() / "aide.html").string() +
                                  "\n");
  EXPECT_TRUE(fs::exists(folder_ / "aide.html"));
}

}  // namespace
}  // namespace orvane
