// Text layout on Windows: the built-in Unicode rules, since Windows offers no regular
// expressions over code points and Uniscribe's break rules vary with each script item.
#include "unicode/text_layout.hpp"

#include "unicode/builtin/text_layout_builtin.hpp"

namespace orvane {

std::expected<bool, std::string> regex_search(std::string_view pattern, std::string_view text) {
  return builtin::regex_search(pattern, text);
}

std::vector<LineBreak> line_break_opportunities(std::string_view text) {
  return builtin::line_break_opportunities(text);
}

std::vector<std::size_t> grapheme_boundaries(std::string_view text) { return builtin::grapheme_boundaries(text); }

std::size_t display_width(std::string_view text) { return builtin::display_width(text); }

}  // namespace orvane
