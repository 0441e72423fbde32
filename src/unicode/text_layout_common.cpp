// Pattern text and column counting shared by every set of Unicode rules the program is built with.
#include "unicode/text_layout_common.hpp"

#include "base/ascii.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"

namespace orvane {

std::string regex_literal(std::string_view text) {
  std::string literal;
  literal.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= 0x80 || byte == ' ' || is_ascii_digit(c) || is_ascii_alpha(c);
    if (!plain) literal += (byte < 0x20 || byte == 0x7F) ? "\\x" : "\\";
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char HEX[] = "0123456789abcdef";
      literal += HEX[byte >> 4];
      literal += HEX[byte & 0xF];
    } else {
      literal += c;
    }
  }
  return literal;
}

std::optional<std::size_t> latin_display_width(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t code_point = next_code_point(text, pos);
    if (code_point >= 0x300) return std::nullopt;
    if (code_point >= 0x20 && (code_point < 0x7F || code_point >= 0xA0) && code_point != 0xAD) ++columns;
  }
  return columns;
}

std::size_t display_width_of_clusters(std::string_view text, const std::vector<std::size_t>& boundaries,
                                      std::size_t (*cluster_width)(std::string_view cluster)) {
  std::size_t columns = 0;
  std::size_t start = 0;
  for (const std::size_t end : boundaries) {
    columns += cluster_width(text.substr(start, end - start));
    start = end;
  }
  return columns;
}

}  // namespace orvane
