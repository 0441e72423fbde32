// Reads one line at a time and runs the first feature whose check holds.
#pragma once

#include <asio/awaitable.hpp>

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "session/session.hpp"

namespace orvane {

// Ends with Turn::quit or Turn::end_of_input, or with a fatal failure.
[[nodiscard]] asio::awaitable<TurnResult> run_command_loop(Session& session);

// Trims and lower-cases the line, then runs the first check that holds; Ctrl+C in a feature
// comes out as `Interrupted`.
[[nodiscard]] asio::awaitable<TurnResult> run_line(Session& session, std::string typed);

// True when a feature would take the current line, not the search offer nor the blank line.
bool reaches_a_feature(const Session& session);

// Shows the timers that have ended and runs the delayed commands that have come due.
[[nodiscard]] asio::awaitable<TurnResult> run_due_items(Session& session);

// The prompt: a line break, one space and the name with ": " in blue bold.
std::string command_prompt(const Session& session);

// What Tab completes at the start of a line on a terminal.
inline constexpr std::array<std::string_view, 15> COMMAND_WORDS{
    "quitter", "exit",     "aide",   "launcher", "mode l",           "mise à jour", "prévisions météo",
    "météo",   "météo à ", "lance ", "heure",    "quelle heure est-il", "mettre à jour", "update",
    "graphique météo ",
};

}  // namespace orvane
