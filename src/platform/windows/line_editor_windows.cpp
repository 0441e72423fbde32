// The Windows console edits its input lines itself (arrows, history with F7 and the arrows), so
// the assistant reads plain lines there.
#include "platform/line_editor.hpp"

namespace orvane {

std::optional<LineEditor> open_line_editor(std::ostream&, std::span<const std::string_view>) {
  return std::nullopt;
}

}  // namespace orvane
