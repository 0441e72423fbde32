// The help page when Windows refuses the file: the C runtime's description of the error.
#include "tools/help_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/help_page_fixture.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

using HelpPageFailure = testing::InFreshWorkingFolder;
using testing::red;

TEST_F(HelpPageFailure, AFolderInTheWayIsReportedAndNothingIsOpened) {
  fs::create_directory(folder_ / "aide.html");
  write_help_page(world_.services);
  EXPECT_EQ(world_.out.str(), red("Impossible de créer le fichier: Permission denied (os error 13)"));
  EXPECT_TRUE(world_.opened_files.empty());
}

}  // namespace
}  // namespace orvane
