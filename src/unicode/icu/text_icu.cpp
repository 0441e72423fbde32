// Unicode text operations on ICU.
#include "unicode/text.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "base/ascii.hpp"

namespace orvane {
namespace {

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString from_utf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

bool is_white_space(char32_t code_point) {
  return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE);
}

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) return ascii_lower(text);
  // The root locale gives the language-neutral full mapping (İ becomes i + U+0307).
  return to_utf8(from_utf8(text).toLower(icu::Locale::getRoot()));
}

std::string normalize_text(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed;
  if (U_SUCCESS(status)) {
    decomposed = nfd->normalize(from_utf8(text), status);
  }
  if (U_FAILURE(status)) decomposed = from_utf8(text);

  icu::UnicodeString unmarked;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if ((U_GET_GC_MASK(c) & U_GC_M_MASK) == 0) unmarked.append(c);
    i += U16_LENGTH(c);
  }
  const icu::UnicodeString lowered = unmarked.toLower(icu::Locale::getRoot());

  icu::UnicodeString collapsed;
  bool previous_space = false;
  for (int32_t i = 0; i < lowered.length();) {
    const UChar32 c = lowered.char32At(i);
    i += U16_LENGTH(c);
    if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
      if (!previous_space) collapsed.append(static_cast<UChar>(0x20));
      previous_space = true;
    } else {
      collapsed.append(c);
      previous_space = false;
    }
  }
  return trim_white_space(to_utf8(collapsed));
}

}  // namespace orvane
