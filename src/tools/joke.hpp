// A joke for the lines that ask for one.
#pragma once

#include <array>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

// Our own short jokes, fit for everyone, for the forgiving mode's "raconte-moi une blague".
extern const std::array<std::string_view, 8> CLEAN_JOKES;

// The only check made on the line as typed, so the trigger is case-sensitive.
bool is_joke(const Session& session);
// A joke asked for in words: "raconte-moi une blague", "une blague stp", "fais-moi rire";
// never in a negation ("pas de blague"). Expects the lower-cased line.
bool is_forgiving_joke_request(std::string_view lowered);
// The forgiving mode also finds the trigger without accents, and jokes asked for in words.
bool holds_forgiving_joke(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> tell_joke(Session& session);
// The trigger's answers for the trigger, one of the clean jokes for the rest.
[[nodiscard]] asio::awaitable<TurnResult> tell_forgiving_joke(Session& session);

inline constexpr CommandRow JOKE_ROW{is_joke, tell_joke, holds_forgiving_joke, tell_forgiving_joke};

}  // namespace orvane
