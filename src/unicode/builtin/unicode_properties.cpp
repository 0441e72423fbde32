// Unicode properties from the generated tables.
#include "unicode/builtin/unicode_properties.hpp"

#include <algorithm>
#include <array>

namespace orvane {
namespace {

#include "unicode/builtin/unicode_tables.inc"

constexpr char32_t HANGUL_SYLLABLES_START = 0xAC00;
constexpr char32_t HANGUL_TRAILING_COUNT = 28;

static_assert(RANGE_STARTS.front() == 0 && std::is_sorted(RANGE_STARTS.begin(), RANGE_STARTS.end()));

constexpr CodePointKind looked_up_kind(char32_t code_point) {
  const auto after = std::upper_bound(RANGE_STARTS.begin(), RANGE_STARTS.end(), code_point);
  CodePointKind kind = KINDS[RANGE_KINDS[static_cast<std::size_t>(after - RANGE_STARTS.begin()) - 1]];
  // Precomposed Hangul syllables alternate between LV (no trailing consonant) and LVT.
  if (kind.grapheme == GraphemeClass::hangul_syllable) {
    const bool lv = (code_point - HANGUL_SYLLABLES_START) % HANGUL_TRAILING_COUNT == 0;
    kind.grapheme = lv ? GraphemeClass::lv : GraphemeClass::lvt;
    kind.line = lv ? LineClass::h2 : LineClass::h3;
  }
  return kind;
}

// Latin text asks about the same few code points again and again: they skip the search.
constexpr auto LATIN_KINDS = [] {
  std::array<CodePointKind, 0x100> table{};
  for (char32_t code_point = 0; code_point < table.size(); ++code_point) table[code_point] = looked_up_kind(code_point);
  return table;
}();

}  // namespace

CodePointKind code_point_kind(char32_t code_point) {
  if (code_point < 0x100) return LATIN_KINDS[code_point];
  if (code_point > 0x10FFFF) return CodePointKind{.flags = INVISIBLE | UNASSIGNED};
  return looked_up_kind(code_point);
}

}  // namespace orvane
