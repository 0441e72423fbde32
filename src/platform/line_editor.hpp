// Reading the user's lines on a terminal with editing, this session's history and completion.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "platform/console.hpp"

namespace orvane {

// Writes the prompt, then reads one line after it.
using PromptedReader = std::function<ReadLineResult(std::string_view prompt)>;

// As PromptedReader, but gives the turn back after `limit` when no line was entered by then:
// nothing then (the text typed so far is taken off the screen and kept, and the next read shows
// it again, the cursor where it was), so that something that came due can be shown above the prompt.
using TimedReader = std::function<std::optional<ReadLineResult>(std::string_view prompt, std::chrono::milliseconds limit)>;

// The most lines the command history holds, in the editor and in its file.
inline constexpr std::size_t HISTORY_LIMIT = 1000;

struct LineEditor {
  PromptedReader read_line{};
  TimedReader read_line_within{};
  // Adds a line to what Up, Down and Ctrl+R recall; the editor keeps nothing by itself, so
  // that answers to questions stay out. A line equal to the one before is kept once, and past
  // HISTORY_LIMIT lines the oldest goes.
  std::function<void(std::string_view line)> remember{};
};

// Nothing when standard input or output is not a terminal, or the editor cannot start: the
// caller then reads plain lines. The prompt is written to `out` up to its last line break; the
// rest becomes the editor's own prompt, its escape sequences kept out of the cursor arithmetic.
// Tab completes the start of the line with one of `completion_words`. Ctrl+C clears the line
// and prompts again; a second one within a second ends the input, as Ctrl+D does. Ctrl+R
// searches the remembered lines backwards as the user types; Enter runs the line found, Ctrl+G
// or Esc gives the search up.
std::optional<LineEditor> open_line_editor(std::ostream& out, std::span<const std::string_view> completion_words);

}  // namespace orvane
