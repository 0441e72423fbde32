// ASCII tests and lower-casing: only A to Z change, and no byte of a UTF-8 sequence counts.
#include <gtest/gtest.h>

#include "base/ascii.hpp"

namespace orvane {
namespace {

TEST(Ascii, LowerCasingLeavesEveryByteButAToZAlone) {
  EXPECT_EQ(ascii_lower("Météo À PAU, 5 Jours"), "météo À pau, 5 jours");
  EXPECT_TRUE(ascii_lower_equals("Content-Length", "content-length"));
  EXPECT_FALSE(ascii_lower_equals("Content-Length", "content-lengt"));
  EXPECT_FALSE(ascii_lower_equals("ÉTÉ", "été")) << "accented capitals are the Unicode rules' business";
  static_assert(ascii_lower('@') == '@' && ascii_lower('[') == '[' && ascii_lower('Z') == 'z');
}

TEST(Ascii, CharacterClasses) {
  EXPECT_TRUE(is_ascii("lance firefox 2"));
  EXPECT_FALSE(is_ascii("lance éditeur"));
  EXPECT_TRUE(is_ascii(""));
  EXPECT_TRUE(is_ascii_number("0042"));
  EXPECT_FALSE(is_ascii_number(""));
  EXPECT_FALSE(is_ascii_number("4,2"));
  EXPECT_FALSE(is_ascii_number("٣")) << "an Arabic-Indic digit is no ASCII digit";
  static_assert(is_ascii_alpha('a') && is_ascii_alpha('Z') && !is_ascii_alpha('`') && !is_ascii_alpha('{'));
  static_assert(is_ascii_digit('0') && is_ascii_digit('9') && !is_ascii_digit('/') && !is_ascii_digit(':'));
}

}  // namespace
}  // namespace orvane
