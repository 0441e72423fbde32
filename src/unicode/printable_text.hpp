// Text from outside (servers, file names, the configuration) made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

enum class PrintableForm {
  // The text as it stands, except that control characters (C0 and C1, ESC among them), format
  // characters and other invisible code points become \u{hex}: nothing in it can act as a
  // terminal sequence. Spaces, accents and combining marks stay.
  plain,
  // Between double quotes, with \\ \" \' \t \n \r \0 escapes besides \u{hex}, and combining marks
  // escaped too, so that every character of a name can be told apart.
  quoted,
};

// Bytes that are not UTF-8 become U+FFFD in both forms.
std::string printable_text(std::string_view text, PrintableForm form = PrintableForm::plain);

}  // namespace orvane
