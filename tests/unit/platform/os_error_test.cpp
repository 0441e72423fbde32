#include "platform/os_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace orvane {
namespace {

// A call that failed without leaving a code must not be described as a success.
TEST(OsErrorText, AFailureWithoutACodeIsNeverASuccess) {
  const std::string text = os_error_text(0);
  EXPECT_EQ(text.find("(os error 0)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Success"), std::string::npos) << text;
  EXPECT_TRUE(os_error_text(2).ends_with(" (os error 2)"));
}

// The common codes read in French inside our French sentences; the code stays for whoever looks
// it up, and a rare code keeps the system's own words.
TEST(OsErrorText, CommonCodesAreInFrenchWithTheirCode) {
  EXPECT_EQ(os_error_text(2), "Aucun fichier ou dossier de ce nom (os error 2)");
  const auto code = [](std::errc error) { return static_cast<int>(error); };
  EXPECT_EQ(errno_text(code(std::errc::is_a_directory)), "Est un dossier (os error 21)");
  EXPECT_EQ(errno_text(code(std::errc::permission_denied)), "Permission refusée (os error 13)");
  EXPECT_EQ(errno_text(code(std::errc::connection_refused)),
            "Connexion refusée (os error " + std::to_string(code(std::errc::connection_refused)) + ")");
  const int rare = code(std::errc::argument_out_of_domain);
  EXPECT_EQ(errno_text(rare), std::generic_category().message(rare) + " (os error " + std::to_string(rare) + ")");
}

}  // namespace
}  // namespace orvane
