// Wrapping text to a number of terminal columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// Lines of at most `width` columns, broken only where Unicode allows a line to end. The breaks
// are chosen to make the lines even rather than to fill each one in turn: the sum of the squared
// space left at the end of every line but the last is as small as it can be. Line breaks already
// in the text stay where they are, white space at the end of a line is dropped, and a word too
// long for a line is cut between its characters.
std::string wrap_text(std::string_view text, std::size_t width);

}  // namespace orvane
