// Writes src/unicode/builtin/unicode_tables.inc: the Unicode properties that line breaking, grapheme
// clusters, display widths and the code point checks need, read from this machine's ICU, for
// the builds that have no ICU. Run through scripts/generate-unicode-tables.sh.
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The line-break classes that remain once the classes every implementation resolves the same
// way are folded (AI, SG and XX into AL, CJ into NS; SA into CM or AL by general category).
const char* line_class(UChar32 c) {
  switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_MANDATORY_BREAK: return "bk";
    case U_LB_CARRIAGE_RETURN: return "cr";
    case U_LB_LINE_FEED: return "lf";
    case U_LB_COMBINING_MARK: return "cm";
    case U_LB_NEXT_LINE: return "nl";
    case U_LB_WORD_JOINER: return "wj";
    case U_LB_ZWSPACE: return "zw";
    case U_LB_GLUE: return "gl";
    case U_LB_SPACE: return "sp";
    case U_LB_ZWJ: return "zwj";
    case U_LB_BREAK_BOTH: return "b2";
    case U_LB_BREAK_AFTER: return "ba";
    case U_LB_BREAK_BEFORE: return "bb";
    case U_LB_HYPHEN: return "hy";
    case U_LB_CONTINGENT_BREAK: return "cb";
    case U_LB_CLOSE_PUNCTUATION: return "cl";
    case U_LB_CLOSE_PARENTHESIS: return "cp";
    case U_LB_EXCLAMATION: return "ex";
    case U_LB_INSEPARABLE: return "in";
    case U_LB_NONSTARTER:
    case U_LB_CONDITIONAL_JAPANESE_STARTER: return "ns";
    case U_LB_OPEN_PUNCTUATION: return "op";
    case U_LB_QUOTATION: return "qu";
    case U_LB_INFIX_NUMERIC: return "is";
    case U_LB_NUMERIC: return "nu";
    case U_LB_POSTFIX_NUMERIC: return "po";
    case U_LB_PREFIX_NUMERIC: return "pr";
    case U_LB_BREAK_SYMBOLS: return "sy";
    case U_LB_E_BASE: return "eb";
    case U_LB_E_MODIFIER: return "em";
    case U_LB_H2:
    case U_LB_H3: return "hangul_syllable";
    case U_LB_HEBREW_LETTER: return "hl";
    case U_LB_IDEOGRAPHIC: return "id";
    case U_LB_JL: return "jl";
    case U_LB_JV: return "jv";
    case U_LB_JT: return "jt";
    case U_LB_REGIONAL_INDICATOR: return "ri";
    case U_LB_COMPLEX_CONTEXT:
      return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_MC_MASK)) != 0 ? "cm" : "al";
    default: return "al";
  }
}

const char* grapheme_class(UChar32 c) {
  switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CONTROL: return "control";
    case U_GCB_CR: return "cr";
    case U_GCB_LF: return "lf";
    case U_GCB_EXTEND: return "extend";
    case U_GCB_ZWJ: return "zwj";
    case U_GCB_REGIONAL_INDICATOR: return "regional_indicator";
    case U_GCB_PREPEND: return "prepend";
    case U_GCB_SPACING_MARK: return "spacing_mark";
    case U_GCB_L: return "l";
    case U_GCB_V: return "v";
    case U_GCB_T: return "t";
    case U_GCB_LV:
    case U_GCB_LVT: return "hangul_syllable";
    default: return "other";
  }
}

std::string flags(UChar32 c) {
  const uint32_t category = U_GET_GC_MASK(c);
  const auto east_asian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  std::vector<const char*> set;
  if (east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH) set.push_back("WIDE");
  if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) set.push_back("EMOJI_PRESENTATION");
  if (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC)) set.push_back("EXTENDED_PICTOGRAPHIC");
  if ((category & (U_GC_CC_MASK | U_GC_CF_MASK | U_GC_MN_MASK | U_GC_ME_MASK)) != 0) set.push_back("NO_COLUMN");
  if ((category & U_GC_M_MASK) != 0) set.push_back("MARK");
  if ((category & (U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK | U_GC_ZS_MASK |
                   U_GC_ZL_MASK | U_GC_ZP_MASK)) != 0)
    set.push_back("INVISIBLE");
  if ((category & U_GC_CN_MASK) != 0) set.push_back("UNASSIGNED");
  if (east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH || east_asian == U_EA_HALFWIDTH)
    set.push_back("EAST_ASIAN_FORM");
  if (set.empty()) return "0";
  std::string joined;
  for (const char* flag : set) joined += (joined.empty() ? "" : " | ") + std::string(flag);
  return joined;
}

}  // namespace

int main() {
  using Kind = std::tuple<std::string, std::string, std::string>;
  std::map<Kind, int> kind_numbers;
  std::vector<Kind> kinds;
  std::vector<std::pair<UChar32, int>> ranges;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const Kind kind{line_class(c), grapheme_class(c), flags(c)};
    auto [found, added] = kind_numbers.emplace(kind, static_cast<int>(kinds.size()));
    if (added) kinds.push_back(kind);
    if (ranges.empty() || ranges.back().second != found->second) ranges.emplace_back(c, found->second);
  }
  if (kinds.size() > 256) {
    std::fprintf(stderr, "%zu kinds do not fit in a byte\n", kinds.size());
    return 1;
  }

  UVersionInfo version;
  char icu[U_MAX_VERSION_STRING_LENGTH];
  u_getVersion(version);
  u_versionToString(version, icu);
  std::printf("// Generated by scripts/generate-unicode-tables.sh from ICU %s (Unicode %s): do not edit.\n", icu,
              U_UNICODE_VERSION);
  std::printf("// Included by unicode_properties.cpp, inside its namespace.\n\n");
  std::printf("constexpr std::array<CodePointKind, %zu> KINDS{{\n", kinds.size());
  for (const auto& [line, grapheme, flag_set] : kinds)
    std::printf("    {LineClass::%s, GraphemeClass::%s, %s},\n", line.c_str(), grapheme.c_str(), flag_set.c_str());
  std::printf("}};\n\n");

  std::printf("// Each range starts at its code point and runs up to the next range.\n");
  std::printf("constexpr std::array<char32_t, %zu> RANGE_STARTS{\n", ranges.size());
  std::string line;
  auto flush = [&line](bool last) {
    if (!line.empty() && (last || line.size() > 100)) {
      std::printf("   %s\n", line.c_str());
      line.clear();
    }
  };
  for (const auto& [start, kind] : ranges) {
    char item[16];
    std::snprintf(item, sizeof item, " 0x%X,", static_cast<unsigned>(start));
    line += item;
    flush(false);
  }
  flush(true);
  std::printf("};\n\n");
  std::printf("constexpr std::array<std::uint8_t, %zu> RANGE_KINDS{\n", ranges.size());
  for (const auto& [start, kind] : ranges) {
    line += " " + std::to_string(kind) + ",";
    flush(false);
  }
  flush(true);
  std::printf("};\n");
  return 0;
}
