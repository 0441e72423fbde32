// Delayed commands: the line is checked now against the command loop's rows, and run as if
// typed when it comes due.
#include "app/delayed_command.hpp"

#include <utility>

#include "app/command_loop.hpp"
#include "session/palette.hpp"
#include "tools/timer.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"

namespace orvane {

bool is_delayed_command(const Session& session) { return read_delayed_request(session.line).has_value(); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> schedule_delayed_command(Session& session) {
  const auto request = read_delayed_request(session.line);
  if (!request) co_return Turn::next;
  // The line is read now as it will be then, so that a line nothing would take is refused at
  // once instead of ending later in a search offer.
  std::string typed = std::move(session.line);
  std::string lowered = std::move(session.lowered_line);
  session.line = trim_white_space(request->line);
  session.lowered_line = to_lower(session.line);
  const bool understood = reaches_a_feature(session);
  session.line = std::move(typed);
  session.lowered_line = std::move(lowered);

  if (!understood || request->delay <= std::chrono::seconds{}) {
    session.line_failed = true;
    show_reply(session, Style{.rgb = palette::REFUSAL},
               reply_frame(session, " Je ne saurais pas quoi faire de « " + printable_text(request->line) +
                                        " » : rien n'est programmé."));
    co_return Turn::next;
  }
  show_reply(session, Style{.rgb = palette::ANSWER},
             reply_frame(session, " C'est noté : « " + printable_text(request->line) + " » dans " +
                                      format_duration(request->delay) + "."));
  session.scheduled.push_back(
      ScheduledItem{session.services.steady_now() + request->delay, request->delay, {}, request->line});
  co_return Turn::next;
}

}  // namespace orvane
