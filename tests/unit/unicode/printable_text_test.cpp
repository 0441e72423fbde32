// Outside text on its way to the terminal: nothing in it may act as a terminal sequence.
#include "unicode/printable_text.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace orvane {
namespace {

TEST(PrintableText, PlainFormEscapesEveryInvisibleCharacterAndKeepsTheRest) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Saint-Étienne", "Saint-Étienne"},
      {"C:\\Program Files\\Steam\\steam.exe", "C:\\Program Files\\Steam\\steam.exe"},
      // A title change (OSC ... BEL), a screen wipe (CSI), the clipboard (OSC 52).
      {"Pau\x1B]0;pwned\x07", "Pau\\u{1b}]0;pwned\\u{7}"},
      {"\x1B[2JLyon", "\\u{1b}[2JLyon"},
      {"\x1B]52;c;aGk=\x1B\\", "\\u{1b}]52;c;aGk=\\u{1b}\\"},
      // C1 controls: CSI and OSC written as single code points.
      {"a\xC2\x9B" "2Jb\xC2\x9D", "a\\u{9b}2Jb\\u{9d}"},
      {std::string_view("a\tb\nc\rd\0e\x7F", 10), "a\\u{9}b\\u{a}c\\u{d}d\\u{0}e\\u{7f}"},
      // Format characters (a right-to-left override, a zero-width space), a line separator.
      {"x\xE2\x80\xAEy\xE2\x80\x8Bz\xE2\x80\xA8", "x\\u{202e}y\\u{200b}z\\u{2028}"},
      // Spaces that print as spaces, combining accents and emoji stay.
      {"12\xC2\xA0h\xE2\x80\xAF:", "12\xC2\xA0h\xE2\x80\xAF:"},
      {"cafe\xCC\x81 🌧️", "cafe\xCC\x81 🌧️"},
      {"caf\xE9\xFF", "caf\uFFFD\uFFFD"},
      {"", ""},
  };
  for (const auto& [text, printable] : cases) EXPECT_EQ(printable_text(text), printable) << text;
}

TEST(PrintableText, QuotedFormAlsoShowsQuotesBackslashesAndMarks) {
  EXPECT_EQ(printable_text("/x/l'a\"\\\t\x1B\xCC\x81\xC2\xA0", PrintableForm::quoted),
            "\"/x/l\\'a\\\"\\\\\\t\\u{1b}\\u{301}\\u{a0}\"");
}

}  // namespace
}  // namespace orvane
