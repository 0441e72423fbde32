// One-shot mode: no prompt, no history, the lines of the command line and their outcome.
#include "app/one_shot.hpp"

#include <chrono>
#include <ostream>

#include "app/command_loop.hpp"
#include "base/try.hpp"
#include "tools/quit.hpp"
#include "tools/timer.hpp"
#include "unicode/text.hpp"

namespace orvane {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<bool, Failure>> run_lines(Session& session, std::vector<std::string> lines) {
  bool all_succeeded = true;
  session.one_shot = true;
  for (std::string& line : lines) {
    // Nobody is there to be bidden farewell: a quit word ends the lines at once.
    session.line = trim_white_space(line);
    session.lowered_line = to_lower(session.line);
    if (in_mode(session.settings.forgiving_mode, QUIT_ROW).holds(session)) break;
    CO_TRY_LET(result, co_await run_line(session, std::move(line)));
    if (session.line_failed) all_succeeded = false;
    if (result == Turn::quit) break;
    // A question left unanswered ends its prompt's line, as the session does at the end of input.
    if (result == Turn::end_of_input) session.services.out << '\n';
  }
  // A reminder is kept in its file for the sessions to come: the command returns at once.
  std::erase_if(session.scheduled, is_reminder);
  // A timer or a delayed command given on the command line is waited for, so that the program
  // works as a shell timer; Ctrl+C ends the wait as it ends any one-shot line.
  while (const auto due = next_due_time(session)) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - session.services.steady_now());
    if (left > std::chrono::milliseconds::zero()) co_await session.services.wait(left);
    CO_TRY_LET(result, co_await run_due_items(session));
    if (session.line_failed) all_succeeded = false;
    if (result == Turn::quit) break;
  }
  session.services.out.flush();
  co_return all_succeeded;
}

}  // namespace orvane
