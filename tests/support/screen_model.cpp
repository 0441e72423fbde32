// A terminal's screen, modelled row by row.
#include "support/screen_model.hpp"

#include <algorithm>
#include <charconv>

namespace orvane::testing {
namespace {

struct Screen {
  std::size_t columns;
  std::size_t height;
  std::vector<std::vector<std::string>> cells;  // each cell: one character's bytes
  std::size_t row = 0;
  std::size_t column = 0;
  bool wrap_pending = false;  // the last column was written: the next character goes below

  std::vector<std::string>& line(std::size_t at) {
    while (cells.size() <= at) cells.emplace_back(columns, " ");
    return cells[at];
  }
  // The first row the cursor can reach: the screen scrolls, the rows above it are gone from reach.
  std::size_t top() const { return cells.size() > height ? cells.size() - height : 0; }
  void line_feed() {
    ++row;
    line(row);
  }
  void put(std::string character) {
    if (wrap_pending) {
      column = 0;
      line_feed();
      wrap_pending = false;
    }
    line(row)[column] = std::move(character);
    if (column + 1 == columns) wrap_pending = true;
    else ++column;
  }
  void control_sequence(std::string_view parameters, char final) {
    std::size_t count = 0;
    std::from_chars(parameters.data(), parameters.data() + parameters.size(), count);
    const std::size_t n = std::max<std::size_t>(count, 1);
    std::vector<std::string>& current = line(row);
    wrap_pending = false;
    switch (final) {
      case 'A': row = std::max(top(), row >= n ? row - n : 0); break;
      case 'B': row += n; line(row); break;
      case 'C': column = std::min(columns - 1, column + n); break;
      case 'D': column = column >= n ? column - n : 0; break;
      case 'G': column = std::min(columns - 1, n - 1); break;
      case 'K':
        if (count == 0) std::fill(current.begin() + static_cast<std::ptrdiff_t>(column), current.end(), " ");
        break;
      case 'J':
        if (count == 0) {
          std::fill(current.begin() + static_cast<std::ptrdiff_t>(column), current.end(), " ");
          cells.resize(row + 1);
        }
        break;
      case 'P':
        current.erase(current.begin() + static_cast<std::ptrdiff_t>(column),
                      current.begin() + static_cast<std::ptrdiff_t>(std::min(columns, column + n)));
        current.resize(columns, " ");
        break;
      case '@':
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(column), n, " ");
        current.resize(columns);
        break;
      default: break;  // colours, modes
    }
  }
};

}  // namespace

std::vector<std::string> screen_rows(std::string_view bytes, std::size_t columns, std::size_t rows) {
  Screen screen{.columns = columns, .height = rows, .cells = {}};
  screen.line(0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1b' && i + 1 < bytes.size()) {
      if (bytes[i + 1] != '[') {
        ++i;  // a two-byte sequence: keypad modes and the like
        continue;
      }
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
      if (end == bytes.size()) break;
      screen.control_sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end;
    } else if (c == '\r') {
      screen.column = 0;
      screen.wrap_pending = false;
    } else if (c == '\n') {
      screen.line_feed();
    } else if (c == '\b') {
      screen.wrap_pending = false;
      if (screen.column > 0) --screen.column;
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f') {
      std::size_t length = 1;
      while (i + length < bytes.size() && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80) ++length;
      screen.put(std::string(bytes.substr(i, length)));
      i += length - 1;
    }
  }
  std::vector<std::string> shown;
  for (const auto& cells : screen.cells) {
    std::string text;
    for (const std::string& cell : cells) text += cell;
    while (text.ends_with(' ')) text.pop_back();
    shown.push_back(std::move(text));
  }
  return shown;
}

}  // namespace orvane::testing
