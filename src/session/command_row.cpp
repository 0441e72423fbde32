// The rows that belong to no feature.
#include "session/command_row.hpp"

namespace orvane {

bool is_blank_line(const Session& session) { return session.line.empty(); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> prompt_again(Session&) { co_return Turn::next; }

}  // namespace orvane
