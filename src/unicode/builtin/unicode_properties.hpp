// Unicode properties of code points from tables built into the program, for the systems whose
// own libraries do not offer them (the Linux build asks ICU instead). The tables are generated
// from ICU by scripts/generate-unicode-tables.sh.
#pragma once

#include <cstdint>

namespace orvane {

// Line-break classes (UAX #14) once AI, SG and XX count as AL, CJ as NS, and SA as CM or AL.
enum class LineClass : std::uint8_t {
  al, b2, ba, bb, bk, cb, cl, cm, cp, cr, eb, em, ex, gl, h2, h3, hl, hy, id, in, is, jl, jt, jv,
  lf, nl, ns, nu, op, po, pr, qu, ri, sp, sy, wj, zw, zwj,
  hangul_syllable,  // only inside the tables: h2 or h3, told apart by the code point
};

// Grapheme_Cluster_Break values (UAX #29).
enum class GraphemeClass : std::uint8_t {
  other, control, cr, lf, extend, zwj, regional_indicator, prepend, spacing_mark, l, v, t, lv, lvt,
  hangul_syllable,  // only inside the tables: lv or lvt
};

struct CodePointKind {
  LineClass line = LineClass::al;
  GraphemeClass grapheme = GraphemeClass::other;
  std::uint8_t flags = 0;
};

// Flags of a CodePointKind.
inline constexpr std::uint8_t WIDE = 1;                    // East_Asian_Width Wide or Fullwidth
inline constexpr std::uint8_t EMOJI_PRESENTATION = 2;      // shown as an emoji by default
inline constexpr std::uint8_t EXTENDED_PICTOGRAPHIC = 4;
inline constexpr std::uint8_t NO_COLUMN = 8;               // general category Cc, Cf, Mn or Me
inline constexpr std::uint8_t MARK = 16;                   // general category Mn, Mc or Me
inline constexpr std::uint8_t INVISIBLE = 32;              // Cc, Cf, Cs, Co, Cn, Zs, Zl or Zp
inline constexpr std::uint8_t UNASSIGNED = 64;             // Cn
inline constexpr std::uint8_t EAST_ASIAN_FORM = 128;       // East_Asian_Width Wide, Fullwidth or Halfwidth

// Beyond U+10FFFF a value is an unassigned code point.
CodePointKind code_point_kind(char32_t code_point);

}  // namespace orvane
