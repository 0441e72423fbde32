// SGR sequences for the assistant's colours.
#include "session/console.hpp"

#include <fmt/format.h>

namespace orvane {

std::string paint(bool colour, const Style& style, std::string_view text) {
  // Nothing to show means nothing to colour: no sequences around an empty text.
  if (!colour || text.empty()) return std::string(text);
  std::string codes;
  if (style.bold) codes += "1";
  if (style.basic) {
    if (!codes.empty()) codes += ';';
    codes += fmt::format("{}", static_cast<int>(*style.basic));
  }
  if (style.rgb) {
    if (!codes.empty()) codes += ';';
    codes += fmt::format("38;2;{};{};{}", style.rgb->red, style.rgb->green, style.rgb->blue);
  }
  if (codes.empty()) return std::string(text);
  return fmt::format("\x1b[{}m{}\x1b[0m", codes, text);
}

}  // namespace orvane
