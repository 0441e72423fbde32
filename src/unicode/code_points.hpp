// Unicode properties of single code points, for writing text out with its invisible parts shown.
#pragma once

namespace orvane {

// False for controls, format characters, separators other than the space, surrogates,
// private-use and unassigned code points.
bool is_printable(char32_t code_point);
// The Mark category (Mn, Mc, Me): characters that combine with the one before them.
bool is_combining_mark(char32_t code_point);

}  // namespace orvane
