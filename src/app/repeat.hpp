// "Encore", "répète": the last answer again, asked anew (the weather as it is now, another joke).
#pragma once

#include <asio/awaitable.hpp>

#include "session/command_row.hpp"

namespace orvane {

bool is_repeat_request(const Session& session);
// Runs the conversation's last answered line as if typed again; one line when there is none.
[[nodiscard]] asio::awaitable<TurnResult> repeat_last_answer(Session& session);

inline constexpr CommandRow REPEAT_ROW{is_repeat_request, repeat_last_answer};

}  // namespace orvane
