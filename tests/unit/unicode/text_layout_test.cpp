// Pattern search, display widths and wrapping to a width.
#include "unicode/text_layout.hpp"

#include <gtest/gtest.h>

#include "unicode/text.hpp"
#include "unicode/text_wrap.hpp"

namespace orvane {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

TEST(RegexSearch, WorksOnCodePointsAndUnicodeWhiteSpace) {
  EXPECT_TRUE(*regex_search("^.{2}$", "✨🎉"));  // one astral character is one "."
  EXPECT_FALSE(*regex_search("^.{3}$", "✨🎉"));
  EXPECT_TRUE(*regex_search("qui est\\s+orvane", "alors qui est\u2003orvane ?"));
  EXPECT_TRUE(*regex_search("entreprise.{0,16}orvane", "entreprise : la belle orvane"));
  EXPECT_FALSE(*regex_search("entreprise.{0,16}orvane", "entreprise : la tres tres belle orvane"));
  EXPECT_FALSE(*regex_search("orvane", "Orvane"));  // case-sensitive
  EXPECT_FALSE(regex_search("(unclosed", "x").has_value());
}

TEST(RegexLiteral, MatchesOnlyTheTextItself) {
  const std::string literal = regex_literal("a.b(c)*|d\\e");
  EXPECT_TRUE(*regex_search(literal, "xx a.b(c)*|d\\e yy"));
  EXPECT_FALSE(*regex_search(literal, "axb(c)*|d\\e"));
  EXPECT_FALSE(*regex_search(literal, "d\\e"));
  EXPECT_TRUE(*regex_search(regex_literal("société orvane"), "la société orvane"));
}

TEST(DisplayWidth, WideAndEmojiTakeTwoColumns) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"abc", 3},
      {"é", 1},
      {"e\u0301", 1},                   // combining accent
      {"✨", 2},                        // emoji presentation
      {"\u26A0\uFE0F", 2},              // text symbol asked to show as emoji
      {"\u26A0", 1},
      {"日本", 4},
      {"Ａ", 2},                        // fullwidth form
      {"👨\u200D👩\u200D👧", 2},        // one family, joined
      {"🇫🇷", 2},                       // one flag
      {"a\u200Bb", 2},                  // zero width space
      {"✨ Vedidi ✨", 12},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(display_width(text), width) << text;
}

TEST(WrapText, ChoosesEvenLinesOverGreedyOnes) {
  // Filling line by line would give "aaa bb" / "cc" / "ddddd", leaving 4 columns on line two.
  EXPECT_EQ(wrap_text("aaa bb cc ddddd", 6), "aaa\nbb cc\nddddd");
  // The last line is free: nothing is moved down to even it out.
  EXPECT_EQ(wrap_text("aa bb cc dd e", 8), "aa bb cc\ndd e");
}

TEST(WrapText, Cases) {
  const struct {
    std::string_view text;
    std::size_t width;
    std::string_view wrapped;
  } cases[] = {
      {"", 10, ""},
      {"court", 10, "court"},
      {"abcdefghij kl", 4, "abcd\nefgh\nij\nkl"},        // a word longer than the line is cut
      {"\nun deux\n\ntrois quatre cinq\n", 10, "\nun deux\n\ntrois\nquatre\ncinq\n"},
      {"a b\r\nc d", 3, "a b\r\nc d"},                  // line breaks as written
      {"mot    suivant", 7, "mot\nsuivant"},            // spaces at a break go away
      {"  retrait conservé", 30, "  retrait conservé"},  // leading spaces of a line stay
      {"✨ ab ✨ cd", 6, "✨ ab\n✨ cd"},               // emoji count two columns
      {"été été été", 7, "été été\nété"},               // accents count one
      {"covid-19 et re-lance", 9, "covid-19\net re-\nlance"},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.wrapped) << c.text;
}

TEST(WrapText, LinesFitAndKeepEveryCharacter) {
  const std::string text = "日本語のテキストは空白なしで折り返されます。Un mot_extraordinairement_long_sans_espace suit 🎉🎉🎉🎉.";
  const std::string wrapped = wrap_text(text, 10);
  std::string rejoined;
  for (const std::string& line : lines_of(wrapped)) {
    EXPECT_LE(display_width(line), 10u) << line;
    EXPECT_FALSE(line.empty());
    rejoined += line;
  }
  EXPECT_EQ(replace_all(rejoined, " ", ""), replace_all(text, " ", ""));
}

}  // namespace
}  // namespace orvane
