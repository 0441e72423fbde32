// Between the SIGINT handler and the waits that Ctrl+C must end at once on POSIX systems (the
// line editor's, the HTTP transfers').
#pragma once

namespace orvane {

// The read end of the pipe that each request writes a byte into; -1 only when the pipe could
// not be made. Never blocks when read. Readable while a request is pending; only
// clear_interruption empties it, so any number of waits may watch it at once.
int interruption_wake_descriptor();

}  // namespace orvane
