// The desktop opener, with stand-in xdg-open scripts first on PATH.
#include "platform/browser.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/temp_dir.hpp"

namespace orvane {
namespace {

class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_path_ = std::getenv("PATH");
    ::setenv("PATH", (folder_.path().string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }
  void install(std::string_view body) { testing::write_script(folder_ / "xdg-open", body); }

  testing::TempDir folder_;
  std::string saved_path_;
};

TEST_F(Opener, HandsTheAddressOverAsOneArgument) {
  install("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/log\"\n");
  ASSERT_TRUE(open_url_in_system_browser("https://h/?q=a%20b;$(touch x)"));
  EXPECT_EQ(testing::read_file(folder_ / "log"), "https://h/?q=a%20b;$(touch x)|");
}

TEST_F(Opener, QuickFailureOfTheOpenerIsAFailureWithItsCode) {
  install("#!/bin/sh\nexit 3\n");
  EXPECT_EQ(open_url_in_system_browser("https://h/"), std::unexpected(std::string("xdg-open a échoué (code 3)")));
  EXPECT_EQ(open_file_with_system("aide.html"), std::unexpected(std::string("xdg-open a échoué (code 3)")));
}

TEST_F(Opener, TheOpenerRunsInASessionOfItsOwnWithoutOurInput) {
  // Process id, session id, and where its standard input comes from.
  install("#!/bin/sh\nset -- $(cat /proc/$$/stat)\necho \"$$ $6 $(readlink /proc/$$/fd/0)\" > \"$(dirname \"$0\")/log\"\n");
  ASSERT_TRUE(open_url_in_system_browser("https://h/"));
  std::istringstream seen(testing::read_file(folder_ / "log"));
  std::string pid, session, input;
  seen >> pid >> session >> input;
  EXPECT_EQ(session, pid);
  EXPECT_EQ(input, "/dev/null");
}

TEST_F(Opener, MissingOpenerIsAFailureWithTheSystemText) {
  ::setenv("PATH", folder_.path().c_str(), 1);
  const auto opened = open_url_in_system_browser("https://h/");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "Aucun fichier ou dossier de ce nom (os error 2)");
}

TEST_F(Opener, AnOpenerThatStaysCountsAsStarted) {
  install("#!/bin/sh\nsleep 5\n");
  EXPECT_TRUE(open_url_in_system_browser("https://h/"));
}

}  // namespace
}  // namespace orvane
