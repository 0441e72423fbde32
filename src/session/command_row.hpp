// One row of the command loop's table: how a feature recognises a line and what it then does.
// Each feature exports its own rows from its header; the loop only lists them, in the order that
// decides which feature a line reaches.
#pragma once

#include <asio/awaitable.hpp>

#include "session/session.hpp"

namespace orvane {

struct CommandRow {
  using Test = bool (*)(const Session&);
  using Run = asio::awaitable<TurnResult> (*)(Session&);

  Test holds = nullptr;
  Run run = nullptr;
  // The forgiving mode's looser test and its own branch, where the feature has them; without
  // them the mode reads the line as the fixed test does.
  Test forgiving_holds = nullptr;
  Run forgiving_run = nullptr;
};

// The row as the session's mode reads it.
constexpr CommandRow in_mode(bool forgiving_mode, const CommandRow& row) {
  if (!forgiving_mode) return row;
  return CommandRow{row.forgiving_holds ? row.forgiving_holds : row.holds,
                    row.forgiving_run ? row.forgiving_run : row.run};
}

// Tests that a row may use when it holds in one mode only.
constexpr bool never(const Session&) { return false; }
constexpr bool always(const Session&) { return true; }

// In the forgiving mode an empty line just brings the prompt back; the fixed reading lets it go
// on to the search offer, as it always did.
bool is_blank_line(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> prompt_again(Session& session);
inline constexpr CommandRow BLANK_LINE_ROW{never, prompt_again, is_blank_line};

}  // namespace orvane
