// Pattern text shared by every pattern engine the program is built with.
#include "platform/text_layout.hpp"

namespace orvane {

std::string regex_literal(std::string_view text) {
  std::string literal;
  literal.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= 0x80 || byte == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z');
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

}  // namespace orvane
