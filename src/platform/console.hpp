// Reading the user's lines from standard input.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A line without its line break; nothing at the end of input; the system's text on failure.
// Bytes that are not UTF-8 come back as U+FFFD.
using ReadLineResult = std::expected<std::optional<std::string>, std::string>;

// Where Ctrl+C is caught while it waits (Windows), it throws Interrupted instead, the request
// still raised.
[[nodiscard]] ReadLineResult read_console_line();

// Waits at most `limit` for the user to start a line at a console that edits lines itself
// (Windows): false when no key was pressed by then. True at once when a line is already waiting,
// when input is not such a console, and on POSIX, where the line editor does this itself.
// Throws Interrupted on Ctrl+C, as read_console_line does.
bool wait_for_first_key(std::chrono::milliseconds limit);

// True where the console reads and recalls the lines itself, so that no history file is kept
// (Windows).
bool console_keeps_the_history();

// Opens the null device on any of standard input, output and error that the program was started
// without, so that the first file or socket it opens cannot take their numbers. Called first
// thing in main, before anything opens a descriptor.
void ensure_standard_streams();
// The program's arguments after its name, in UTF-8 (on Windows read again from the system's
// UTF-16 command line, since `argv` there is in the ANSI code page).
std::vector<std::string> program_arguments(int argc, char** argv);

// True when standard output is a terminal (a console on Windows), not a pipe or a file.
bool output_is_terminal();

// The columns of the terminal standard output goes to; nothing when it is no terminal or does
// not say. Asked again at each use: the user may resize the window at any time.
std::optional<std::size_t> output_columns();
// Whether the output may hold characters beyond ASCII (box lines, blocks) and show them: on
// POSIX the locale's character set (LC_ALL, else LC_CTYPE, else LANG) is UTF-8; the Windows
// console is switched to UTF-8 by the program itself.
bool console_shows_unicode();

// True when colours should be written: NO_COLOR is not set.
bool console_wants_colour();
// Readies the console for UTF-8 and colour sequences where the system needs it.
void prepare_console();

}  // namespace orvane
