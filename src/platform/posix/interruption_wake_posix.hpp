// Between the SIGINT handler and the line editor on POSIX systems.
#pragma once

namespace orvane {

// The read end of the pipe the handler writes a byte into for each Ctrl+C; -1 before
// catch_interruptions succeeded. Never blocks when read.
int interruption_wake_descriptor();

}  // namespace orvane
