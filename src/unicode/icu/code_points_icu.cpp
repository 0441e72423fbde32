// Unicode properties of single code points on ICU.
#include "unicode/code_points.hpp"

#include <unicode/uchar.h>

namespace orvane {

bool is_printable(char32_t code_point) {
  if (code_point == U' ') return true;
  constexpr uint32_t NOT_PRINTABLE = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK |
                                     U_GC_ZS_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(code_point)) & NOT_PRINTABLE) == 0;
}

bool is_combining_mark(char32_t code_point) {
  return (U_GET_GC_MASK(static_cast<UChar32>(code_point)) & U_GC_M_MASK) != 0;
}

}  // namespace orvane
