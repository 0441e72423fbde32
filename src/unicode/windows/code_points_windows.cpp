// Unicode properties of single code points on Windows, from the built-in tables: the system's
// character types are given per UTF-16 unit and so say nothing of emoji and other characters
// beyond the first plane.
#include "unicode/code_points.hpp"

#include "unicode/builtin/text_layout_builtin.hpp"

namespace orvane {

bool is_printable(char32_t code_point) { return builtin::is_printable(code_point); }

bool is_combining_mark(char32_t code_point) { return builtin::is_combining_mark(code_point); }

}  // namespace orvane
