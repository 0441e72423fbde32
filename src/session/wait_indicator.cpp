// The texts of the wait indicators.
#include "session/wait_indicator.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "session/services.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"

namespace orvane {
namespace {

constexpr std::array<std::string_view, 10> SPINNER_FRAMES{"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇", "⠏"};
constexpr std::size_t BAR_WIDTH = 20;
constexpr double MEBIBYTE = 1024.0 * 1024.0;

std::string_view spinner_frame(std::chrono::milliseconds elapsed) {
  return SPINNER_FRAMES[static_cast<std::size_t>(elapsed.count() / 100) % SPINNER_FRAMES.size()];
}

// One decimal with a decimal comma, as French readers write it.
std::string mebibytes(double bytes) {
  std::string text = fmt::format("{:.1f}", bytes / MEBIBYTE);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string duration_text(std::uint64_t seconds) {
  if (seconds < 60) return fmt::format("{} s", seconds);
  if (seconds < 3600) return fmt::format("{} min {:02} s", seconds / 60, seconds % 60);
  return fmt::format("{} h {:02} min", seconds / 3600, seconds % 3600 / 60);
}

std::string whole_progress_line(std::uint64_t received, std::uint64_t expected, std::chrono::milliseconds elapsed) {
  const double seconds = static_cast<double>(elapsed.count()) / 1000.0;
  const double rate = seconds > 0 ? static_cast<double>(received) / seconds : 0.0;
  const std::string rate_text = mebibytes(rate) + " Mio/s";
  // A size the server got wrong (or a compressed one) is no size at all.
  if (expected == 0 || received > expected)
    return fmt::format("{} {} Mio reçus  {}", spinner_frame(elapsed), mebibytes(static_cast<double>(received)),
                       rate_text);

  const std::size_t filled = static_cast<std::size_t>(received * BAR_WIDTH / expected);
  std::string bar;
  for (std::size_t i = 0; i < BAR_WIDTH; ++i) bar += i < filled ? "█" : "░";
  std::string line = fmt::format("{} {:3} %  {} / {} Mio  {}", bar, received * 100 / expected,
                                 mebibytes(static_cast<double>(received)), mebibytes(static_cast<double>(expected)),
                                 rate_text);
  if (rate > 0) {
    const auto left = static_cast<std::uint64_t>(static_cast<double>(expected - received) / rate + 0.5);
    line += "  reste " + duration_text(left);
  }
  return line;
}

// The longest start of `text`, whole characters only, that takes at most `columns` columns.
std::string_view fitting_start(std::string_view text, std::size_t columns) {
  if (display_width(text) <= columns) return text;
  std::size_t end = 0;
  for (const std::size_t boundary : grapheme_boundaries(text)) {
    if (display_width(text.substr(0, boundary)) > columns) break;
    end = boundary;
  }
  return text.substr(0, end);
}

// The columns a line may take on a terminal `width` wide: all but the last one, where a
// character leaves the cursor waiting to wrap.
std::size_t usable_columns(std::size_t width) {
  return width == UNMEASURED_WIDTH || width == 0 ? width : width - 1;
}

}  // namespace

std::string spinner_line(std::string_view label, std::chrono::milliseconds elapsed, std::size_t width) {
  const std::string_view frame = spinner_frame(elapsed);
  const std::string seconds = fmt::format("{} s", elapsed.count() / 1000);
  std::string line = fmt::format("{} {} {}", frame, label, seconds);
  const std::size_t columns = usable_columns(width);
  if (display_width(line) <= columns) return line;
  // The frame, the spaces, "…" and the seconds stay; the label gives up what is left.
  constexpr std::string_view ELLIPSIS = "…";
  const std::size_t fixed = display_width(frame) + 2 + display_width(ELLIPSIS) + display_width(seconds);
  const std::string start = fixed < columns ? trim_white_space(fitting_start(label, columns - fixed)) : "";
  if (!start.empty()) return fmt::format("{} {}{} {}", frame, start, ELLIPSIS, seconds);
  line = fmt::format("{} {}", frame, seconds);
  return std::string(fitting_start(line, columns));
}

std::string progress_line(std::uint64_t received, std::uint64_t expected, std::chrono::milliseconds elapsed,
                          std::size_t width) {
  return std::string(fitting_start(whole_progress_line(received, expected, elapsed), usable_columns(width)));
}

WaitIndicator indicate_wait(const Services& services, std::string label, std::shared_ptr<const TransferProgress> progress) {
  if (!services.show_wait) return WaitIndicator{};
  return services.show_wait(std::move(label), std::move(progress));
}

}  // namespace orvane
