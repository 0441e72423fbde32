// Regular expressions, line-break opportunities and display widths on ICU.
#include "unicode/text_layout.hpp"

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>

#include "unicode/text.hpp"
#include "unicode/text_layout_common.hpp"

namespace orvane {
namespace {

icu::UnicodeString from_utf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Walks the boundaries of a break iterator over UTF-8 text, so that every position is a byte
// offset into that text. `visit` gets the position and the iterator's rule status there.
template <typename Visit>
bool walk_boundaries(std::unique_ptr<icu::BreakIterator> iterator, std::string_view text, Visit visit) {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUTextPointer utext(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
  if (U_FAILURE(status) || !iterator) return false;
  iterator->setText(utext.getAlias(), status);
  if (U_FAILURE(status)) return false;
  for (int32_t position = iterator->next(); position != icu::BreakIterator::DONE; position = iterator->next())
    visit(static_cast<std::size_t>(position), iterator->getRuleStatus());
  return true;
}

bool is_emoji_presentation(char32_t code_point) {
  return code_point == U'\uFE0F' || u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_EMOJI_PRESENTATION);
}

// One user-perceived character: as wide as an emoji when it is or asks to be shown as one,
// otherwise as its first code point says.
std::size_t cluster_width(std::string_view cluster) {
  std::size_t pos = 0;
  const char32_t first = next_code_point(cluster, pos);
  if (is_emoji_presentation(first)) return 2;
  while (pos < cluster.size())
    if (is_emoji_presentation(next_code_point(cluster, pos))) return 2;

  const auto code_point = static_cast<UChar32>(first);
  const auto east_asian = u_getIntPropertyValue(code_point, UCHAR_EAST_ASIAN_WIDTH);
  if (east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH) return 2;
  switch (u_charType(code_point)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
      return 0;
    default:
      return 1;
  }
}

}  // namespace

std::expected<bool, std::string> regex_search(std::string_view pattern, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString subject = from_utf8(text);
  icu::RegexMatcher matcher(from_utf8(pattern), subject, 0, status);
  if (U_FAILURE(status)) return std::unexpected(std::string(u_errorName(status)));
  const bool found = matcher.find(status);
  if (U_FAILURE(status)) return std::unexpected(std::string(u_errorName(status)));
  return found;
}

std::vector<LineBreak> line_break_opportunities(std::string_view text) {
  std::vector<LineBreak> breaks;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) iterator.reset();
  const bool walked = walk_boundaries(std::move(iterator), text, [&](std::size_t position, int32_t rule) {
    breaks.push_back(LineBreak{.position = position, .mandatory = rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT});
  });
  // Without the break data, the only place left to end a line is the end of the text.
  if (!walked) {
    breaks.clear();
    if (!text.empty()) breaks.push_back(LineBreak{.position = text.size()});
  }
  return breaks;
}

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
  std::vector<std::size_t> boundaries;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) iterator.reset();
  const bool walked =
      walk_boundaries(std::move(iterator), text, [&](std::size_t position, int32_t) { boundaries.push_back(position); });
  // Without the break data, every code point stands alone.
  if (!walked) {
    boundaries.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
      next_code_point(text, pos);
      boundaries.push_back(pos);
    }
  }
  return boundaries;
}

std::size_t display_width(std::string_view text) {
  if (const auto columns = latin_display_width(text)) return *columns;
  return display_width_of_clusters(text, grapheme_boundaries(text), cluster_width);
}

}  // namespace orvane
