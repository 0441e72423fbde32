// ASCII tests and case mapping: for texts that are ASCII by definition (schemes, header names,
// digits typed in a command) and for the fast paths that spare plain ASCII the Unicode rules.
// None of these looks at the locale.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// At least one character, and every one a digit.
constexpr bool is_ascii_number(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!is_ascii_digit(c)) return false;
  return true;
}

// No byte of a UTF-8 sequence: every character is one byte.
constexpr bool is_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A to Z change; every other byte, UTF-8 included, stays as it is.
constexpr std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

// Whether `text` lower-cased in ASCII is `lowered`, without making the lower-cased copy.
constexpr bool ascii_lower_equals(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ascii_lower(text[i]) != lowered[i]) return false;
  return true;
}

}  // namespace orvane
