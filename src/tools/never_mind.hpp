// "Laisse tomber": the user takes the line back, and nothing is offered in its place.
#pragma once

#include <asio/awaitable.hpp>

#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

enum class NeverMind { no, drop, hush };

// "laisse tomber", "oublie", "non rien", "annule" → drop; "tais-toi", "chut", "silence" → hush.
// "annule" is left to the timers while something is scheduled.
NeverMind read_never_mind(std::string_view lowered, bool something_scheduled);
NeverMind read_forgiving_never_mind(std::string_view lowered, bool something_scheduled);

bool is_never_mind(const Session& session);
bool holds_forgiving_never_mind(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> acknowledge_never_mind(Session& session);
[[nodiscard]] asio::awaitable<TurnResult> acknowledge_forgiving_never_mind(Session& session);

inline constexpr CommandRow NEVER_MIND_ROW{is_never_mind, acknowledge_never_mind, holds_forgiving_never_mind,
                                           acknowledge_forgiving_never_mind};

}  // namespace orvane
