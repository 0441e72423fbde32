// UTF-8 decoding and encoding, the same on every system: invalid input is replaced the way the
// Unicode standard recommends (one U+FFFD per maximal ill-formed subpart).
#include <cstdint>

#include "unicode/text.hpp"

namespace orvane {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

}  // namespace

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int trail_count = 0;
  char32_t c = 0;
  // The second byte's range narrows for the leads whose short forms would be overlong,
  // surrogates or beyond U+10FFFF; a byte outside it ends the ill-formed piece before it.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail_count = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail_count = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail_count = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return REPLACEMENT;
  }
  for (int i = 0; i < trail_count; ++i) {
    if (pos >= text.size()) return REPLACEMENT;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < low || byte > high) return REPLACEMENT;
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (byte & 0x3F);
    ++pos;
  }
  return c;
}

void append_utf8(std::string& out, char32_t code_point) {
  const auto c = static_cast<std::uint32_t>(code_point);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c >= 0x10000 && c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += "\xEF\xBF\xBD";
  }
}

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = next_code_point(text, pos);
    // A real U+FFFD is three bytes long; a replacement for broken bytes never is.
    if (c == REPLACEMENT && (pos - start != 3 || text.substr(start, 3) != "\xEF\xBF\xBD")) return false;
  }
  return true;
}

}  // namespace orvane
