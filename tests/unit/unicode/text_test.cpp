// Unicode text operations. The same cases run against ICU on Linux and against the Windows
// NLS functions, so that both builds read the user's lines alike.
#include "unicode/text.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(next_code_point(text, pos));
  return out;
}

struct DecodeCase {
  std::string input;
  std::vector<char32_t> expected;
};

TEST(Text, DecodingReplacesEachMaximalIllFormedPiece) {
  const std::vector<DecodeCase> cases{
      {"aé€😀", {U'a', 0xE9, 0x20AC, 0x1F600}},
      {"\xE2\x82", {0xFFFD}},                           // truncated three-byte sequence: one replacement
      {"\xE2\x82" "A", {0xFFFD, U'A'}},                 // the byte that breaks it is read again
      {"\xF0\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // overlong lead: every byte on its own
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},       // an encoded surrogate
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
      {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"\xFF" "b", {0xFFFD, U'b'}},
      {"\xEF\xBF\xBD", {0xFFFD}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(code_points(input), expected) << input;
}

TEST(Text, ValidityAndRepair) {
  EXPECT_TRUE(is_valid_utf8("Zoé ✨ \xEF\xBF\xBD"));
  for (const char* broken : {"Zo\xE9", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF", "a\xFF"}) EXPECT_FALSE(is_valid_utf8(broken)) << broken;
  EXPECT_EQ(to_valid_utf8("été\xFF" "\xE2\x82!"), "été\uFFFD\uFFFD!");

  std::string out;
  for (const char32_t c : {char32_t{0x41}, char32_t{0xE9}, char32_t{0x10FFFF}, char32_t{0xD800}, char32_t{0x110000}})
    append_utf8(out, c);
  EXPECT_EQ(out, "Aé\xF4\x8F\xBF\xBF\uFFFD\uFFFD");
}

TEST(Text, WhiteSpaceIsTheUnicodeProperty) {
  for (const char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A, 0x2028,
                           0x2029, 0x202F, 0x205F, 0x3000})
    EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {0x200B, 0x180E, 0xFEFF, 0x1C, 0x41, 0x00})
    EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);

  EXPECT_EQ(trim_white_space("\u00A0\t météo à Pau\u3000\u2029"), "météo à Pau");
  EXPECT_EQ(split_white_space("  lance\u00A0 firefox\u202Fvite "), (std::vector<std::string>{"lance", "firefox", "vite"}));
}

struct LowerCase {
  std::string input;
  std::string expected;
};

TEST(Text, LowerCasingIsFull) {
  const std::vector<LowerCase> cases{
      {"QUITTER Maintenant 5 JOURS", "quitter maintenant 5 jours"},
      {"ÉCOLE À ÇA", "école à ça"},
      {"İSTANBUL", "i\u0307stanbul"},  // one code point becomes two
      {"ΟΔΟΣ ΣΑΣ", "οδος σας"},        // final sigma at the end of each word
      {"Σ", "σ"},
      {"ẞ", "ß"},
      {"ǄǅǆǇ", "ǆǆǆǉ"},
      {"ⅫⒶＡ", "ⅻⓐａ"},
      {"𐐀𐐁", "𐐨𐐩"},  // outside the Basic Multilingual Plane
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(to_lower(input), expected) << input;
}

TEST(Text, NormalizingDropsAccentsCaseAndExtraSpace) {
  const std::vector<LowerCase> cases{
      {"  Qu'est-ce   QUE\tl'Été  ", "qu'est-ce que l'ete"},
      {"Ça va À MONTRÉAL ?", "ca va a montreal ?"},
      {"naïve\u00A0café\u2003crème brûlée", "naive cafe creme brulee"},
      {"e\u0301le\u0300ve", "eleve"},
      {"Ångström", "angstrom"},
      {"İ", "i"},
      {"ﬁn", "ﬁn"},  // a compatibility ligature is not a canonical decomposition
      {"가", "\u1100\u1161"},
      {"Zoë ✨ météo 🌧\uFE0F", "zoe ✨ meteo 🌧"},  // the emoji presentation selector is a mark too
      {"", ""},
      {" \u3000 ", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(normalize_text(input), expected) << input;
}

TEST(Text, ReplaceAndContains) {
  EXPECT_EQ(replace_all("nom de l assistant", " ", "_"), "nom_de_l_assistant");
  EXPECT_EQ(replace_all("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replace_all("abc", "", "x"), "abc");
  EXPECT_TRUE(contains("quelle heure est-il", "heure"));
  EXPECT_FALSE(contains("météo", "meteo"));
}

}  // namespace
}  // namespace orvane
