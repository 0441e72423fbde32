// The spinner and the progress bar, drawn by a timer of the main task's context.
#include "app/wait_feedback.hpp"

#include <asio/steady_timer.hpp>

#include <chrono>

#include "platform/console.hpp"

namespace orvane {
namespace {

constexpr auto QUIET_TIME = std::chrono::seconds(1);
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);
// Clears from the cursor to the end of the line, so a shorter line leaves nothing behind.
constexpr std::string_view CLEAR_TO_END = "\x1b[K";

struct Drawing {
  Drawing(asio::io_context::executor_type executor, std::ostream& stream) : timer(executor), out(stream) {}
  asio::steady_timer timer;
  std::ostream& out;
  std::string label{};
  std::shared_ptr<const TransferProgress> progress{};
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool stopped = false;
  bool drawn = false;
};

void draw(Drawing& drawing) {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - drawing.start);
  // Measured at each frame, so that a window made narrower never gets a wrapped line.
  const std::size_t width = output_columns().value_or(UNMEASURED_WIDTH);
  const std::string line = drawing.progress ? progress_line(drawing.progress->received.load(),
                                                            drawing.progress->expected.load(), elapsed, width)
                                            : spinner_line(drawing.label, elapsed, width);
  drawing.out << '\r' << line << CLEAR_TO_END << std::flush;
  drawing.drawn = true;
}

void schedule(const std::shared_ptr<Drawing>& drawing, std::chrono::steady_clock::duration after) {
  drawing->timer.expires_after(after);
  drawing->timer.async_wait([drawing](const asio::error_code& error) {
    if (error || drawing->stopped) return;
    draw(*drawing);
    schedule(drawing, REDRAW_EVERY);
  });
}

}  // namespace

WaitIndicator start_wait_feedback(asio::io_context::executor_type executor, std::ostream& out, std::string label,
                                  std::shared_ptr<const TransferProgress> progress) {
  auto drawing = std::make_shared<Drawing>(executor, out);
  drawing->label = std::move(label);
  drawing->progress = std::move(progress);
  schedule(drawing, QUIET_TIME);
  return WaitIndicator{[drawing] {
    drawing->stopped = true;
    drawing->timer.cancel();
    if (drawing->drawn) drawing->out << '\r' << CLEAR_TO_END << std::flush;
  }};
}

}  // namespace orvane
