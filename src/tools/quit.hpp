// Leaving: "quitter" or "exit", a farewell, then the end of the session.
#pragma once

#include "session/command_row.hpp"

namespace orvane {

bool is_quit_request(const Session& session);
// The forgiving mode also takes the usual goodbyes: "au revoir", "à plus", "bye", "à bientôt".
bool holds_forgiving_quit(const Session& session);
// Says goodbye aloud and on screen, then pauses so the voice can finish.
[[nodiscard]] asio::awaitable<TurnResult> quit(Session& session);

inline constexpr CommandRow QUIT_ROW{is_quit_request, quit, holds_forgiving_quit};

}  // namespace orvane
