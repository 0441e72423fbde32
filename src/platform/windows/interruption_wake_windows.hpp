// Between the console's control handler and the waits that Ctrl+C must end at once on Windows
// (the prompt's read of the input, the HTTP exchanges).
#pragma once

#include <windows.h>

namespace orvane {

// Set while a request is pending (manual reset, reset by clear_interruption): a wait that
// includes it ends at once. Made once, never closed.
HANDLE interruption_wake_event();

// Marks the calling thread, for its lifetime, as blocked in a read of standard input that a
// request cancels (CancelSynchronousIo): a pipe's ReadFile is not otherwise woken by Ctrl+C.
// The reader checks the request after making it and before it starts reading.
class CancellableRead {
 public:
  CancellableRead();
  ~CancellableRead();
  CancellableRead(const CancellableRead&) = delete;
  CancellableRead& operator=(const CancellableRead&) = delete;
};

// What the handler does for the events that end the program (closing the console window,
// logging off, shutting down): the pieces being written are marked for removal by the system
// when the program's handles close, since the program is ended soon after. Kept with the files.
void remove_pieces_at_end();

}  // namespace orvane
