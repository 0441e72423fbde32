// Line breaking (UAX #14), grapheme clusters (UAX #29), display widths, code point checks and
// pattern search written out in full over the built-in Unicode tables, for the systems without
// ICU. They give what the ICU versions in text_layout.hpp and code_points.hpp give, including
// ICU's own choices where it departs from the Unicode defaults; the Linux tests compare both.
// Known differences: Thai, Lao, Khmer and Myanmar runs (class SA) are not split into words,
// which ICU does with its dictionaries; and the pattern engine knows a subset of the syntax.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "unicode/text_layout.hpp"

namespace orvane::builtin {

std::vector<LineBreak> line_break_opportunities(std::string_view text);
std::vector<std::size_t> grapheme_boundaries(std::string_view text);
std::size_t display_width(std::string_view text);

bool is_printable(char32_t code_point);
bool is_combining_mark(char32_t code_point);

// Literal characters, ".", "^", "$", "|", groups "(...)" and "(?:...)", the repetitions "*",
// "+", "?", "{n}", "{n,}" and "{n,m}" (lazy forms too), and the escapes "\s", "\S", "\xhh",
// "\x{h...}", "\uhhhh", "\t", "\n", "\r", "\f", "\a", "\e" and a backslash before any other
// character that is not a letter or a digit. Anything else is refused with a reason.
// Semantics as in ICU: "." is any code point but a line terminator, "\s" is White_Space,
// "$" matches at the end or before a line terminator that ends the text.
[[nodiscard]] std::expected<bool, std::string> regex_search(std::string_view pattern, std::string_view text);

}  // namespace orvane::builtin
