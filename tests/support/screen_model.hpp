// What a terminal shows after a program's bytes: enough of a VT100 to follow a line editor
// (printing with the wrap at the margin, carriage return, line feed, backspace, and the cursor
// moves and erasures of CSI sequences), so that a test reads rows instead of escape codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

// The rows of a terminal `columns` wide and `rows` high after `bytes`, blanks at the end of each
// row dropped; colours and modes are ignored, every character takes one column.
std::vector<std::string> screen_rows(std::string_view bytes, std::size_t columns, std::size_t rows);

}  // namespace orvane::testing
