// Ctrl+C on a terminal: a request that the running feature stop and the prompt come back.
// The signal only raises a flag; long operations look at it and give up where it is safe.
#pragma once

namespace orvane {

// Thrown on the main task by an operation that gave up because of a request; the command loop
// catches it, says so and prompts again. Anything the operation held is released on the way.
struct Interrupted {};

// Makes Ctrl+C raise the request instead of ending the program. Only for a terminal session:
// with piped input the program keeps the system's default behaviour.
bool catch_interruptions();
// Where no line editor opens: on Windows, whose console edits the lines itself, Ctrl+C is caught
// all the same (and cancels a read blocked at the prompt); on POSIX it keeps its default action.
bool catch_interruptions_without_editor();

// Whether a request is pending. Safe from any thread.
bool interruption_requested();
// Raises a request as Ctrl+C does (tests, and the signal handler's own work).
void request_interruption();
// Forgets a pending request, and any wake-up it left for the line editor.
void clear_interruption();

// Throws Interrupted when a request is pending.
void stop_if_interrupted();

// The flag alone, for the systems' own handlers (which also wake the line editor).
void raise_interruption_flag();
void lower_interruption_flag();

}  // namespace orvane
