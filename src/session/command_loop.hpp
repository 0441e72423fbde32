// Reads one line at a time and runs the first feature whose check holds.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>

#include "session/session.hpp"

namespace orvane {

// Ends with Turn::quit or Turn::end_of_input, or with a fatal failure.
asio::awaitable<std::expected<Turn, Failure>> run_command_loop(Session& session);

// The prompt: a line break, one space and the name with ": " in blue bold.
void print_prompt(Session& session);

}  // namespace orvane
