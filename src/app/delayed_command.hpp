// Delayed commands: "dans 5 minutes lance firefox" runs "lance firefox" when its time comes.
#pragma once

#include <asio/awaitable.hpp>

#include "session/command_row.hpp"

namespace orvane {

bool is_delayed_command(const Session& session);
// Schedules the line when a feature would take it; refuses it at once otherwise.
[[nodiscard]] asio::awaitable<TurnResult> schedule_delayed_command(Session& session);

inline constexpr CommandRow DELAYED_COMMAND_ROW{is_delayed_command, schedule_delayed_command};

}  // namespace orvane
