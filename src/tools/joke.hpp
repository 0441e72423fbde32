// A joke for the lines that ask for one.
#pragma once

#include "session/command_row.hpp"

namespace orvane {

// The only check made on the line as typed, so the trigger is case-sensitive.
bool is_joke(const Session& session);
// The forgiving mode also finds the trigger without accents.
bool holds_forgiving_joke(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> tell_joke(Session& session);

inline constexpr CommandRow JOKE_ROW{is_joke, tell_joke, holds_forgiving_joke};

}  // namespace orvane
