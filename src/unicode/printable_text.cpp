// One escaping rule for every outside text that reaches the terminal.
#include "unicode/printable_text.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "unicode/code_points.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Spaces other than the plain one (no-break, narrow no-break...) print as spaces: a name may hold
// them. Line and paragraph separators are breaks, not spaces.
bool is_space_separator(char32_t c) { return !is_control(c) && is_white_space(c) && c != 0x2028 && c != 0x2029; }

bool keeps_plain(char32_t c) { return !is_control(c) && (is_printable(c) || is_space_separator(c)); }

bool keeps_quoted(char32_t c) { return !is_control(c) && is_printable(c) && !is_combining_mark(c); }

void append_escape(std::string& out, char32_t c) { out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c)); }

}  // namespace

std::string printable_text(std::string_view text, PrintableForm form) {
  std::string out;
  out.reserve(text.size() + (form == PrintableForm::quoted ? 2 : 0));
  if (form == PrintableForm::quoted) out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_code_point(text, pos);
    if (form == PrintableForm::plain) {
      if (keeps_plain(c)) {
        append_utf8(out, c);
      } else {
        append_escape(out, c);
      }
      continue;
    }
    switch (c) {
      case U'\\': out += "\\\\"; break;
      case U'"': out += "\\\""; break;
      case U'\'': out += "\\'"; break;
      case U'\t': out += "\\t"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (keeps_quoted(c)) {
          append_utf8(out, c);
        } else {
          append_escape(out, c);
        }
    }
  }
  if (form == PrintableForm::quoted) out += '"';
  return out;
}

}  // namespace orvane
