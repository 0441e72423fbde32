// The help page when Windows refuses the file: the C runtime's description of the error.
#include "tools/help_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh working folder, since the page goes to the current one.
class HelpPageFailure : public ::testing::Test {
 protected:
  HelpPageFailure() : previous_(fs::current_path()) { fs::current_path(folder_.path()); }
  ~HelpPageFailure() override { fs::current_path(previous_); }

  testing::TempDir folder_;
  fs::path previous_;
  testing::FakeWorld world_;
};

std::string red(std::string_view text) { return "\n \x1b[31m" + std::string(text) + "\x1b[0m\n"; }

TEST_F(HelpPageFailure, AFolderInTheWayIsReportedAndNothingIsOpened) {
  fs::create_directory(folder_ / "aide.html");
  write_help_page(world_.services);
  EXPECT_EQ(world_.out.str(), red("Impossible de créer le fichier: Permission denied (os error 13)"));
  EXPECT_TRUE(world_.opened_files.empty());
}

}  // namespace
}  // namespace orvane
