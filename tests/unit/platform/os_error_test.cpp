#include "platform/os_error.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A call that failed without leaving a code must not be described as a success.
TEST(OsErrorText, AFailureWithoutACodeIsNeverASuccess) {
  const std::string text = os_error_text(0);
  EXPECT_EQ(text.find("(os error 0)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Success"), std::string::npos) << text;
  EXPECT_TRUE(os_error_text(2).ends_with(" (os error 2)"));
}

}  // namespace
}  // namespace orvane
