// Text layout on the terminal and pattern search: regular expressions over code points,
// Unicode line-break opportunities and the number of columns a text takes.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Whether `pattern` matches anywhere in `text`. "." and counted repetitions work on code points,
// "\s" is Unicode white space, matching is case-sensitive. A pattern that does not compile
// gives the engine's reason.
[[nodiscard]] std::expected<bool, std::string> regex_search(std::string_view pattern, std::string_view text);
// The text written so that a pattern matches it literally.
std::string regex_literal(std::string_view text);

struct LineBreak {
  std::size_t position = 0;  // byte offset where a new line may start
  bool mandatory = false;    // the text itself ends its line here (a line feed and the like)
  friend bool operator==(const LineBreak&, const LineBreak&) = default;
};

// The places where a line may end, in order, the end of the text included; never position 0.
std::vector<LineBreak> line_break_opportunities(std::string_view text);
// Byte offsets between user-perceived characters, in order, the end of the text included.
std::vector<std::size_t> grapheme_boundaries(std::string_view text);
// Terminal columns: wide and emoji characters take two, combining and control characters none.
std::size_t display_width(std::string_view text);

}  // namespace orvane
