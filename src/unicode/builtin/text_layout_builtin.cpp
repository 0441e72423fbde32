// Line breaking, grapheme clusters, display widths and code point checks over the built-in
// Unicode tables.
#include "unicode/builtin/text_layout_builtin.hpp"

#include <cstdint>
#include <optional>

#include "unicode/builtin/unicode_properties.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout_common.hpp"

namespace orvane::builtin {
namespace {

struct Unit {
  char32_t code_point = 0;
  std::size_t start = 0;  // byte offset in the text
  CodePointKind kind{};
};

std::vector<Unit> units_of(std::string_view text) {
  std::vector<Unit> units;
  units.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t code_point = next_code_point(text, pos);
    units.push_back(Unit{code_point, start, code_point_kind(code_point)});
  }
  return units;
}

// Sets of classes as bit masks, which every test below asks about many times per character.
template <typename Class>
constexpr std::uint64_t bit(Class value) {
  return std::uint64_t{1} << static_cast<unsigned>(value);
}
template <typename Class, typename... Rest>
constexpr std::uint64_t set_of(Class first, Rest... rest) {
  return (bit(first) | ... | bit(rest));
}
template <typename Class>
constexpr bool is_one_of(Class value, std::uint64_t set) {
  return (bit(value) & set) != 0;
}
static_assert(static_cast<unsigned>(LineClass::hangul_syllable) < 64 &&
              static_cast<unsigned>(GraphemeClass::hangul_syllable) < 64);

bool has(const Unit& unit, std::uint8_t flag) { return (unit.kind.flags & flag) != 0; }

// ---- Grapheme clusters ------------------------------------------------------------------------

bool grapheme_break_between(const std::vector<Unit>& units, std::size_t i) {
  using enum GraphemeClass;
  const GraphemeClass before = units[i - 1].kind.grapheme;
  const GraphemeClass after = units[i].kind.grapheme;
  if (before == cr && after == lf) return false;
  if (is_one_of(before, set_of(control, cr, lf)) || is_one_of(after, set_of(control, cr, lf))) return true;
  if (before == l && is_one_of(after, set_of(l, v, lv, lvt))) return false;
  if (is_one_of(before, set_of(lv, v)) && is_one_of(after, set_of(v, t))) return false;
  if (is_one_of(before, set_of(lvt, t)) && after == t) return false;
  if (is_one_of(after, set_of(extend, zwj, spacing_mark)) || before == prepend) return false;
  // An emoji, its modifiers, a joiner and the next emoji make one character.
  if (before == zwj && has(units[i], EXTENDED_PICTOGRAPHIC)) {
    std::size_t j = i - 1;
    while (j > 0 && units[j - 1].kind.grapheme == extend) --j;
    if (j > 0 && has(units[j - 1], EXTENDED_PICTOGRAPHIC)) return false;
  }
  // Regional indicators pair up into flags.
  if (before == regional_indicator && after == regional_indicator) {
    std::size_t run = 0;
    for (std::size_t j = i; j > 0 && units[j - 1].kind.grapheme == regional_indicator; --j) ++run;
    return run % 2 == 0;
  }
  return true;
}

// ---- Line breaking ----------------------------------------------------------------------------

constexpr char32_t HYPHEN = 0x2010;

class LineBreaker {
 public:
  explicit LineBreaker(const std::vector<Unit>& units) : units_(units) {
    const std::size_t count = units.size();
    line_.resize(count);
    base_.resize(count);
    resolved_.resize(count);
    decided_.assign(count, Decision::none);
    for (std::size_t i = 0; i < count; ++i) {
      line_[i] = units[i].kind.line;
      base_[i] = i;
      // A combining mark or joiner takes the class of the character it attaches to.
      if (i > 0 && is_one_of(line_[i], set_of(LineClass::cm, LineClass::zwj)) &&
          !is_one_of(line_[base_[i - 1]],
                     set_of(LineClass::bk, LineClass::cr, LineClass::lf, LineClass::nl, LineClass::sp, LineClass::zw)))
        base_[i] = base_[i - 1];
    }
    for (std::size_t i = 0; i < count; ++i) {
      const LineClass base = line_[base_[i]];
      // A mark with nothing to attach to is a letter.
      resolved_[i] = is_one_of(base, set_of(LineClass::cm, LineClass::zwj)) ? LineClass::al : base;
    }
    mark_numbers();
  }

  std::vector<LineBreak> opportunities() {
    std::vector<LineBreak> breaks;
    const std::size_t count = units_.size();
    for (std::size_t i = 1; i < count; ++i) {
      decided_[i] = decide(i);
      if (decided_[i] != Decision::keep)
        breaks.push_back(LineBreak{.position = units_[i].start, .mandatory = decided_[i] == Decision::mandatory});
    }
    return breaks;
  }

  bool ends_with_mandatory_break() const {
    return !line_.empty() && is_one_of(line_.back(), set_of(LineClass::bk, LineClass::cr, LineClass::lf, LineClass::nl));
  }

 private:
  enum class Decision { none, keep, allow, mandatory };

  // The resolved class of the last character before `i` that is not a space; none at the start.
  std::optional<std::size_t> before_spaces(std::size_t i) const {
    std::size_t j = i;
    while (j > 0 && line_[j - 1] == LineClass::sp) --j;
    if (j == 0) return std::nullopt;
    return j - 1;
  }

  bool class_before_spaces_is(std::size_t i, std::uint64_t set) const {
    const auto j = before_spaces(i);
    return j && is_one_of(resolved_[*j], set);
  }

  // The class after `i`'s character and its marks, if any.
  std::optional<LineClass> next_base_class(std::size_t i) const {
    std::size_t j = i + 1;
    while (j < units_.size() && base_[j] != j) ++j;
    if (j == units_.size()) return std::nullopt;
    return resolved_[j];
  }

  Decision decide(std::size_t i) const {
    using enum LineClass;
    const LineClass raw_before = line_[i - 1];
    const LineClass raw_after = line_[i];
    // Mandatory breaks, and none before them.
    if (raw_before == bk) return Decision::mandatory;
    if (raw_before == cr && raw_after == lf) return Decision::keep;
    if (is_one_of(raw_before, set_of(cr, lf, nl))) return Decision::mandatory;
    if (is_one_of(raw_after, set_of(bk, cr, lf, nl, sp, zw))) return Decision::keep;
    if (const auto j = before_spaces(i); j && line_[*j] == zw) return Decision::allow;
    if (raw_before == zwj) return Decision::keep;
    if (base_[i] != i) return Decision::keep;

    const std::size_t base = base_[i - 1];
    const LineClass before = resolved_[i - 1];
    const LineClass after = resolved_[i];
    if (before == wj || after == wj || before == gl) return Decision::keep;
    if (after == gl && !is_one_of(before, set_of(sp, ba, hy))) return Decision::keep;
    if (is_one_of(after, set_of(cl, cp, ex, sy))) return Decision::keep;
    if (class_before_spaces_is(i, set_of(op))) return Decision::keep;
    if (after == op && class_before_spaces_is(i, set_of(qu))) return Decision::keep;
    if (after == ns && class_before_spaces_is(i, set_of(cl, cp))) return Decision::keep;
    if (after == b2 && class_before_spaces_is(i, set_of(b2))) return Decision::keep;
    // A separator keeps to what precedes it, except after a space when a number follows (" .5").
    if (after == is) return before == sp && next_base_class(i) == nu ? Decision::allow : Decision::keep;
    if (before == sp) return Decision::allow;
    if (before == qu || after == qu) return Decision::keep;
    if (before == cb || after == cb) return Decision::allow;
    // A hyphen that starts a word stays with it ("-mots").
    if (line_[i] == al && (line_[base] == hy || units_[base].code_point == HYPHEN) &&
        (base == 0 || decided_[base] != Decision::keep))
      return Decision::keep;
    if (is_one_of(after, set_of(ba, hy, ns)) || before == bb) return Decision::keep;
    if (is_one_of(before, set_of(hy, ba)) && base > 0 && resolved_[base - 1] == hl) return Decision::keep;
    if (before == sy && after == hl) return Decision::keep;
    if (after == in) return Decision::keep;
    if (is_one_of(before, set_of(al, hl)) && after == nu) return Decision::keep;
    if (before == nu && is_one_of(after, set_of(al, hl))) return Decision::keep;
    if (before == pr && is_one_of(after, set_of(id, eb, em))) return Decision::keep;
    if (is_one_of(before, set_of(id, eb, em)) && after == po) return Decision::keep;
    if (is_one_of(before, set_of(pr, po)) && is_one_of(after, set_of(al, hl))) return Decision::keep;
    if (is_one_of(before, set_of(al, hl)) && is_one_of(after, set_of(pr, po))) return Decision::keep;
    if (inside_number_[i]) return Decision::keep;
    if (before == jl && is_one_of(after, set_of(jl, jv, h2, h3))) return Decision::keep;
    if (is_one_of(before, set_of(jv, h2)) && is_one_of(after, set_of(jv, jt))) return Decision::keep;
    if (is_one_of(before, set_of(jt, h3)) && after == jt) return Decision::keep;
    if (is_one_of(before, set_of(jl, jv, jt, h2, h3)) && after == po) return Decision::keep;
    if (before == pr && is_one_of(after, set_of(jl, jv, jt, h2, h3))) return Decision::keep;
    if (is_one_of(before, set_of(al, hl)) && is_one_of(after, set_of(al, hl))) return Decision::keep;
    if (before == is && is_one_of(after, set_of(al, hl))) return Decision::keep;
    if (is_one_of(before, set_of(al, hl, nu)) && after == op && !has(units_[i], EAST_ASIAN_FORM)) return Decision::keep;
    if (before == cp && !has(units_[base], EAST_ASIAN_FORM) && is_one_of(after, set_of(al, hl, nu))) return Decision::keep;
    if (before == ri && after == ri) return odd_regional_indicator_run(base) ? Decision::keep : Decision::allow;
    if (after == em && (before == eb || (has(units_[base], EXTENDED_PICTOGRAPHIC) && has(units_[base], UNASSIGNED))))
      return Decision::keep;
    return Decision::allow;
  }

  // Numbers are kept whole: an optional prefix or postfix sign, an optional opening bracket or
  // hyphen, an optional separator, digits, then digits and separators, an optional closing
  // bracket and an optional sign, as in "$(1,234.50)" or "-5 %" (ICU's form of the rule, which
  // keeps only what belongs to a number, where the pairs of the default rule would also keep
  // "+(" or ")$" together).
  void mark_numbers() {
    using enum LineClass;
    inside_number_.assign(units_.size(), false);
    std::size_t tail_end = 0;  // a start inside the digits of the last number ends where it did
    for (std::size_t start = 0; start < units_.size(); start = next_base(start)) {
      if (start < tail_end && is_one_of(resolved_[start], set_of(nu, sy, is))) continue;
      std::size_t at = start;
      auto take = [&](std::uint64_t set) {
        if (at < units_.size() && is_one_of(resolved_[at], set)) {
          at = next_base(at);
          return true;
        }
        return false;
      };
      take(set_of(pr, po));
      take(set_of(op, hy));
      take(set_of(is));
      if (!take(set_of(nu))) continue;
      while (take(set_of(nu, sy, is))) {
      }
      tail_end = at;
      take(set_of(cl, cp));
      take(set_of(pr, po));
      for (std::size_t i = start + 1; i < at; ++i) inside_number_[i] = true;
    }
  }

  std::size_t next_base(std::size_t i) const {
    ++i;
    while (i < units_.size() && base_[i] != i) ++i;
    return i;
  }

  // Whether the regional indicators that end at `base` (marks aside) are odd in number.
  bool odd_regional_indicator_run(std::size_t base) const {
    std::size_t run = 0;
    for (std::size_t j = base + 1; j > 0 && resolved_[j - 1] == LineClass::ri;) {
      ++run;
      j = base_[j - 1];
    }
    return run % 2 == 1;
  }

  const std::vector<Unit>& units_;
  std::vector<LineClass> line_;      // the class of each character
  std::vector<std::size_t> base_;    // the character each one attaches to (itself if none)
  std::vector<LineClass> resolved_;  // the class each one acts with
  std::vector<Decision> decided_;    // what was decided before each character
  std::vector<bool> inside_number_;  // whether each character continues a number
};

// ---- Widths -----------------------------------------------------------------------------------

// One user-perceived character: as wide as an emoji when it is or asks to be shown as one,
// otherwise as its first code point says.
std::size_t cluster_width(std::string_view cluster) {
  std::size_t pos = 0;
  const char32_t first_code_point = next_code_point(cluster, pos);
  const CodePointKind first = code_point_kind(first_code_point);
  if (first_code_point == U'\uFE0F' || (first.flags & EMOJI_PRESENTATION) != 0) return 2;
  while (pos < cluster.size()) {
    const char32_t code_point = next_code_point(cluster, pos);
    if (code_point == U'\uFE0F' || (code_point_kind(code_point).flags & EMOJI_PRESENTATION) != 0) return 2;
  }
  if ((first.flags & WIDE) != 0) return 2;
  return (first.flags & NO_COLUMN) != 0 ? 0 : 1;
}

}  // namespace

std::vector<LineBreak> line_break_opportunities(std::string_view text) {
  const std::vector<Unit> units = units_of(text);
  if (units.empty()) return {};
  LineBreaker breaker(units);
  std::vector<LineBreak> breaks = breaker.opportunities();
  breaks.push_back(LineBreak{.position = text.size(), .mandatory = breaker.ends_with_mandatory_break()});
  return breaks;
}

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
  const std::vector<Unit> units = units_of(text);
  std::vector<std::size_t> boundaries;
  for (std::size_t i = 1; i < units.size(); ++i)
    if (grapheme_break_between(units, i)) boundaries.push_back(units[i].start);
  if (!text.empty()) boundaries.push_back(text.size());
  return boundaries;
}

std::size_t display_width(std::string_view text) {
  if (const auto columns = latin_display_width(text)) return *columns;
  return display_width_of_clusters(text, grapheme_boundaries(text), cluster_width);
}

bool is_printable(char32_t code_point) {
  return code_point == U' ' || (code_point_kind(code_point).flags & INVISIBLE) == 0;
}

bool is_combining_mark(char32_t code_point) { return (code_point_kind(code_point).flags & MARK) != 0; }

}  // namespace orvane::builtin
