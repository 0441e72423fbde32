// The built-in Unicode rules that the Windows build uses, held against ICU's answers here:
// every code point for the single-character checks and widths, many random strings for line
// and character breaks, and a table of patterns for the pattern engine.
#include "unicode/builtin/text_layout_builtin.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <map>
#include <random>
#include <tuple>

#include "tools/about.hpp"
#include "unicode/builtin/unicode_properties.hpp"
#include "unicode/code_points.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"

namespace orvane {
namespace {

// Encodes one code point through append_utf8, which writes U+FFFD for a surrogate or a value past
// U+10FFFF.
std::string utf8(char32_t code_point) {
  std::string text;
  append_utf8(text, code_point);
  return text;
}

// The code points of a text, for failure messages.
std::string spelled(std::string_view text) {
  std::string out;
  // next_code_point moves pos forward itself, so the loop has no step of its own. A broken byte
  // shows as the code point the decoder reads for it.
  for (std::size_t pos = 0; pos < text.size();) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X ", static_cast<unsigned>(next_code_point(text, pos)));
    out += number;
  }
  return out;
}

std::string listed(const std::vector<LineBreak>& breaks) {
  std::string out;
  // A trailing "!" marks a mandatory break, so the two lists can be read side by side in a failure
  // message.
  for (const LineBreak& line_break : breaks) out += std::to_string(line_break.position) + (line_break.mandatory ? "! " : " ");
  return out;
}

TEST(BuiltinUnicode, CodePointChecksAgreeWithIcuEverywhere) {
  // The bound includes 0x110000, one past the last code point, so both sides must also agree on a
  // value outside Unicode. ASSERT stops at the first disagreement instead of reporting thousands.
  for (char32_t code_point = 0; code_point <= 0x110000; ++code_point) {
    ASSERT_EQ(builtin::is_printable(code_point), is_printable(code_point)) << std::hex << static_cast<std::uint32_t>(code_point);
    ASSERT_EQ(builtin::is_combining_mark(code_point), is_combining_mark(code_point)) << std::hex << static_cast<std::uint32_t>(code_point);
  }
}

TEST(BuiltinUnicode, WidthsAgreeWithIcuForEveryCodePoint) {
  // After a line feed every code point starts a character of its own, so each block's width is
  // the sum of its code points' widths; a block that differs is named.
  constexpr char32_t BLOCK = 0x1000;
  // 0x110000 / 0x1000 = 272 blocks. Each is a text of 4096 line feeds and code points, compared
  // whole for width and for character boundaries.
  for (char32_t first = 0; first <= 0x10FFFF; first += BLOCK) {
    std::string text;
    for (char32_t code_point = first; code_point < first + BLOCK; ++code_point) text += "\n" + utf8(code_point);
    ASSERT_EQ(builtin::display_width(text), display_width(text)) << "block " << std::hex << static_cast<std::uint32_t>(first);
    ASSERT_EQ(builtin::grapheme_boundaries(text), grapheme_boundaries(text)) << "block " << std::hex << static_cast<std::uint32_t>(first);
  }
}

// Two code points of every kind the tables tell apart, together with the characters of
// everyday text, without the scripts that ICU breaks with its dictionaries.
std::vector<char32_t> sample_code_points() {
  std::vector<char32_t> samples;
  std::map<std::tuple<int, int, int, bool>, int> taken;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    const auto line_class = u_getIntPropertyValue(static_cast<UChar32>(code_point), UCHAR_LINE_BREAK);
    // Complex-context code points are skipped for the dictionary reason above. Surrogates are
    // skipped because they cannot be encoded alone.
    if (line_class == U_LB_COMPLEX_CONTEXT || (code_point >= 0xD800 && code_point <= 0xDFFF)) continue;
    const CodePointKind kind = code_point_kind(code_point);
    // The key joins the line-break class, the grapheme kind, the flags, and whether the code point
    // is U+2010. That keeps U+2010 sampled apart from the other code points of its kind.
    const auto key = std::tuple(line_class, static_cast<int>(kind.grapheme), static_cast<int>(kind.flags),
                                code_point == U'\u2010');
    // The count rises on every visit, so only the first two code points found for each key are
    // kept.
    if (taken[key]++ < 2) samples.push_back(code_point);
  }
  return samples;
}

constexpr char32_t EVERYDAY[] = {
    U' ',      U'a',      U'Z',      U'é',      U'1',      U'9',      U'-',      U'.',      U',',      U'(',
    U')',      U'[',      U']',      U'{',      U'}',      U'"',      U'\'',     U'!',      U'?',      U':',
    U';',      U'/',      U'%',      U'$',      U'+',      U'#',      U'\n',     U'\r',     U'\t',     U'«',
    U'»',      U'’',      U'€',      U'…',      U'—',      U'\u00A0', U'\u202F', U'\u2010', U'\u200B', U'\u200D',
    U'\u2060', U'\u0301', U'\uFE0F', U'\u0085', U'\u2028', U'✨',     U'🎉',     U'👨',     U'\U0001F3FB', U'🇫',
    U'🇷',     U'❤',     U'日',     U'あ',     U'、',     U'。',     U'ー',     U'々',     U'（',     U'）',
    U'Ａ',     U'\u1100', U'\u1161', U'\u11A8', U'가',     U'각',     U'א',      U'\u00AD', U'\uFFFC', U'\U000E0001',
};

TEST(BuiltinUnicode, LineAndCharacterBreaksAgreeWithIcuOnRandomText) {
  const std::vector<char32_t> samples = sample_code_points();
  // A fixed seed makes each round's text the same on every run, so a failure can be replayed.
  std::mt19937 random(20261215);
  for (int round = 0; round < 30000; ++round) {
    std::string text;
    const std::size_t length = 1 + random() % 16;
    for (std::size_t i = 0; i < length; ++i) {
      // About one piece in twenty is a lone byte from 0x80 to 0xFE, which is never valid UTF-8 on
      // its own, so both sides must treat broken input alike. The other pieces are split roughly
      // evenly between the samples and the everyday characters.
      if (random() % 20 == 0) {
        text += static_cast<char>(0x80 + random() % 0x7F);  // a byte that is no code point
      } else if (random() % 2 == 0) {
        append_utf8(text, samples[random() % samples.size()]);
      } else {
        append_utf8(text, EVERYDAY[random() % std::size(EVERYDAY)]);
      }
    }
    // The unprefixed functions give ICU's answers; the builtin:: ones are held against them.
    const auto expected = line_break_opportunities(text);
    const auto found = builtin::line_break_opportunities(text);
    ASSERT_EQ(found, expected) << spelled(text) << "\nICU:      " << listed(expected) << "\nbuilt-in: " << listed(found);
    ASSERT_EQ(builtin::grapheme_boundaries(text), grapheme_boundaries(text)) << spelled(text);
    ASSERT_EQ(builtin::display_width(text), display_width(text)) << spelled(text);
  }
}

TEST(BuiltinUnicode, TheAboutTextBreaksAlike) {
  // A long fixed text is checked whole here, beyond the reach of the random strings of at most 16
  // pieces.
  EXPECT_EQ(builtin::line_break_opportunities(ABOUT_TEXT), line_break_opportunities(ABOUT_TEXT));
  EXPECT_EQ(builtin::display_width(ABOUT_TEXT), display_width(ABOUT_TEXT));
}

TEST(BuiltinPatterns, AgreeWithIcuOnEverythingTheySupport) {
  // The table also holds malformed patterns, so both engines must refuse the same ones, not only
  // match alike.
  std::vector<std::string> patterns = {
      "^.{2}$", "^.{3}$", ".", "a.c", "qui est\\s+orvane", "\\S+", "\\S\\s\\S", "entreprise.{0,16}orvane",
      "(unclosed", "a)", "", "a|", "|", "()", "((a))", "(?:ab)+c", "(a|b)*c", "(a*)*b", "(a|)*b",
      "a{2}", "a{2,}", "a{,2}", "a{2,1}", "a{", "a{x}", "a}", "}", "]", "a**", "a*?b", "a+?", "*a", "?", "+",
      "{2}", "x{1000}", "a$", "^a", "$", "^", "^$", "a$\\n", "\\s$", "\\x41", "\\x4", "\\x{1F389}", "\\x{}",
      "\\x{110000}", "\\u00e9", "\\U0001F389", "\\.", "\\ ", "\\é", "\\", "\\t", "\\n", "\\r\\n", "\\e", "\\a",
      "\\f", "a\\|b", "\\(\\)", "\\{", "✨", "é+",
  };
  // Each subject goes through regex_literal and into the alternation and question patterns. Its
  // metacharacters, newline, tab and DEL must then be matched literally by both engines.
  for (const std::string_view subject : {"orvane", "c++ (sarl)", "a.c", "x\ny", "tab\there", "é*", "\x7f"}) {
    const std::string literal = regex_literal(subject);
    patterns.push_back(literal);
    patterns.push_back("(marque|entreprise|societe).{0,16}" + literal + "|" + literal +
                       ".{0,16}(marque|entreprise|societe)");
    patterns.push_back("(qu est ce que|c est quoi|c quoi|qui est)\\s+" + literal);
  }
  // The texts include a lone 0xFF byte, and 1000 x's to meet the x{1000} pattern at its full
  // count.
  const std::string texts[] = {
      "", "a", "aa", "aaa", "b", "ab", "abc", "aab", "ac", "c", "A", "a\n", "a\r\n", "a\n\n", "\n", "a\u2028",
      "a\u0085b", "a\rc", "abc\n", "x y", "x\ty", "x\u00A0y", "x\u200By", "x\ny", "é", "e\u0301", "éé*", "✨🎉",
      "🎉🎉🎉", "\x7f", "a\xff" "c", "{", "}", "()", "a|b", ".", "\r\n", "\x1b", std::string(1000, 'x'),
      "Orvane", "orvane", "alors qui est\u2003orvane ?", "qu est ce que  orvane", "c quoi orvane",
      "entreprise : la belle orvane", "entreprise : la tres tres belle orvane", "la societe c++ (sarl)",
      "marque abc, et plus loin encore a.c", "orvane est une tres grande et belle marque", "tab\there marque",
  };
  for (const std::string& pattern : patterns) {
    for (const std::string& text : texts) {
      const auto expected = regex_search(pattern, text);
      const auto found = builtin::regex_search(pattern, text);
      // Presence is compared first, so *found is read only when expected holds a value, and
      // therefore found does too.
      ASSERT_EQ(found.has_value(), expected.has_value()) << pattern << " on " << spelled(text);
      if (expected) {
        ASSERT_EQ(*found, *expected) << pattern << " on " << spelled(text);
      }
    }
  }
}

TEST(BuiltinPatterns, RefuseWhatTheyDoNotKnow) {
  // These features lie outside the built-in engine. ICU accepts each one, while the built-in
  // engine returns no value rather than misreading it. x{1001} is refused here, while x{1000}
  // above is accepted.
  for (const std::string_view pattern : {"[ab]", "\\d", "\\w", "\\b", "(?=a)", "(?i)a", "a*+", "x{1001}"}) {
    EXPECT_TRUE(regex_search(pattern, "x").has_value()) << pattern;
    EXPECT_FALSE(builtin::regex_search(pattern, "x").has_value()) << pattern;
  }
}

}  // namespace
}  // namespace orvane
