// Unicode text operations on the system's NLS functions: NormalizeString for NFD,
// GetStringTypeW for marks and cased letters, LCMapStringEx for lower-casing.
//
// Where this differs from the ICU build: character types show no general category, so
// `normalize_text` keeps the few spacing marks that are not vowel signs (such as U+0903) and,
// as types are given per UTF-16 unit, the marks outside the Basic Multilingual Plane; and the
// Final_Sigma rule below judges "cased" and "case-ignorable" from the same types, a close
// approximation of the Unicode properties. French text is not affected by either.
#include "unicode/text.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/ascii.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {
namespace {

// The White_Space property, which is a fixed and short list.
constexpr std::array<char32_t, 25> WHITE_SPACE{
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Word_Break MidLetter, MidNumLet and Single_Quote, and the format characters that matter
// for the Final_Sigma context, besides the marks and modifiers that character types show.
constexpr std::array<wchar_t, 22> CASE_IGNORABLE_PUNCTUATION{
    0x0027, 0x002E, 0x003A, 0x00AD, 0x00B7, 0x0387, 0x05F4, 0x200B, 0x200C, 0x200D, 0x2018,
    0x2019, 0x2024, 0x2027, 0x2060, 0xFE13, 0xFE52, 0xFE55, 0xFEFF, 0xFF07, 0xFF0E, 0xFF1A,
};

WORD character_type(DWORD kind, wchar_t c) {
  WORD type = 0;
  if (!GetStringTypeW(kind, &c, 1, &type)) return 0;
  return type;
}

// Nonspacing and enclosing marks, and the vowel signs among the spacing ones.
bool is_mark(wchar_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return (character_type(CT_CTYPE3, c) & (C3_NONSPACING | C3_VOWELMARK)) != 0;
}

bool is_cased(wchar_t c) { return (character_type(CT_CTYPE1, c) & (C1_UPPER | C1_LOWER)) != 0; }

bool is_case_ignorable(wchar_t c) {
  if (std::find(CASE_IGNORABLE_PUNCTUATION.begin(), CASE_IGNORABLE_PUNCTUATION.end(), c) !=
      CASE_IGNORABLE_PUNCTUATION.end())
    return true;
  const WORD ctype3 = character_type(CT_CTYPE3, c);
  return (ctype3 & (C3_NONSPACING | C3_DIACRITIC)) != 0 && (ctype3 & C3_ALPHA) == 0;
}

// Capital sigma at `at` ends a word: a cased letter before it and none after it, skipping
// case-ignorable characters on both sides.
bool is_final_sigma(std::wstring_view text, std::size_t at) {
  bool cased_before = false;
  for (std::size_t i = at; i-- > 0;) {
    if (is_case_ignorable(text[i])) continue;
    cased_before = is_cased(text[i]);
    break;
  }
  if (!cased_before) return false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (is_case_ignorable(text[i])) continue;
    return !is_cased(text[i]);
  }
  return true;
}

// Full lower-casing: the system maps one unit to one unit; the two context-free and
// language-neutral rules it lacks are added around it.
std::wstring lower_utf16(std::wstring_view text) {
  if (text.empty()) return {};
  std::wstring mapped(text.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, text.data(),
                                   static_cast<int>(text.size()), mapped.data(), static_cast<int>(mapped.size()),
                                   nullptr, nullptr, 0);
  if (length != static_cast<int>(text.size())) mapped = text;
  std::wstring out;
  out.reserve(text.size() + 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0x0130) {
      out += L"i\u0307";
    } else if (text[i] == 0x03A3) {
      out += is_final_sigma(text, i) ? L'\u03C2' : L'\u03C3';
    } else {
      out += mapped[i];
    }
  }
  return out;
}

}  // namespace

bool is_white_space(char32_t code_point) {
  return std::find(WHITE_SPACE.begin(), WHITE_SPACE.end(), code_point) != WHITE_SPACE.end();
}

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) return ascii_lower(text);
  return to_utf8(lower_utf16(to_utf16(text)));
}

std::string normalize_text(std::string_view text) {
  const std::wstring wide = to_utf16(text);
  std::wstring decomposed;
  if (!wide.empty()) {
    // NormalizeString gives an estimate first; it may take a retry or two with its new guess.
    int estimate = NormalizeString(NormalizationD, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
    for (int attempt = 0; attempt < 3 && estimate > 0; ++attempt) {
      decomposed.assign(static_cast<std::size_t>(estimate), L'\0');
      const int length = NormalizeString(NormalizationD, wide.data(), static_cast<int>(wide.size()),
                                         decomposed.data(), estimate);
      if (length > 0) {
        decomposed.resize(static_cast<std::size_t>(length));
        break;
      }
      decomposed.clear();
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
      estimate = -length;
    }
    if (decomposed.empty()) decomposed = wide;
  }

  std::wstring unmarked;
  unmarked.reserve(decomposed.size());
  for (const wchar_t c : decomposed)
    if (!is_mark(c)) unmarked += c;
  const std::wstring lowered = lower_utf16(unmarked);

  std::string collapsed;
  collapsed.reserve(lowered.size());
  bool previous_space = false;
  const std::string utf8 = to_utf8(lowered);
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const char32_t c = next_code_point(utf8, pos);
    if (is_white_space(c)) {
      if (!previous_space) collapsed += ' ';
      previous_space = true;
    } else {
      collapsed.append(utf8, start, pos - start);
      previous_space = false;
    }
  }
  return trim_white_space(collapsed);
}

}  // namespace orvane
