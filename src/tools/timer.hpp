// Timers and delayed commands: durations read from French words, items that come due on the
// session's steady clock, and the line shown when a timer ends.
#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/command_row.hpp"
#include "session/durations.hpp"

namespace orvane {

enum class TimerIntent { none, start, status, list, cancel, cancel_all, pause, resume };

struct TimerRequest {
  TimerIntent intent = TimerIntent::none;
  std::chrono::seconds duration{};  // the length to start, or the one named to cancel or ask about
  std::string name{};
};

// The fixed reading: sentences with "minuteur", "minuterie" or "compte à rebours", and the
// usual questions about the time left. The forgiving one also takes "timer" and "chrono".
TimerRequest read_timer_request(std::string_view lowered);
TimerRequest read_forgiving_timer_request(std::string_view lowered);

// "dans 5 minutes lance firefox", "lance firefox dans 5 minutes": the delay and the line as
// typed, without the delay.
struct DelayedRequest {
  std::chrono::seconds delay{};
  std::string line{};
};
std::optional<DelayedRequest> read_delayed_request(std::string_view line);

// The earliest item whose time has come, taken out of the session.
std::optional<ScheduledItem> take_due_item(Session& session);
std::optional<std::chrono::steady_clock::time_point> next_due_time(const Session& session);
// "⏰ Le minuteur pâtes (10 min) est terminé !" and the terminal bell; spoken with voice help.
void announce_timer_end(Session& session, const ScheduledItem& timer);

bool is_timer_request(const Session& session);
bool holds_forgiving_timer(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_timer_request(Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_forgiving_timer_request(Session& session);

inline constexpr CommandRow TIMER_ROW{is_timer_request, run_timer_request, holds_forgiving_timer,
                                      run_forgiving_timer_request};

}  // namespace orvane
