// Ctrl+C on Windows: the console's control handler, which the system runs on a thread of its
// own, raises the flag, sets the wake-up event and cancels the prompt's blocked read of the
// input. Closing the console, logging off and shutting down remove the download's piece before
// the system ends the program.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/interruption.hpp"
#include "platform/windows/interruption_wake_windows.hpp"

namespace orvane {
namespace {

std::atomic<HANDLE> reading_thread{nullptr};

// The read may not have reached the system yet when the request comes: the reader checks the
// flag just before it reads, so retrying until it has left is enough. Bounded all the same.
void cancel_blocked_read() {
  for (int attempt = 0; attempt < 2000; ++attempt) {
    const HANDLE thread = reading_thread.load();
    if (thread == nullptr || CancelSynchronousIo(thread)) return;
    Sleep(1);
  }
}

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      request_interruption();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the program once the handlers are done: this must fit in its few seconds.
      remove_pieces_at_end();
      return FALSE;
    default:
      return FALSE;
  }
}

// The calling thread as a handle other threads may cancel the reads of.
HANDLE own_thread() {
  thread_local HANDLE handle = [] {
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      return HANDLE{nullptr};
    return duplicate;
  }();
  return handle;
}

}  // namespace

HANDLE interruption_wake_event() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

CancellableRead::CancellableRead() { reading_thread.store(own_thread()); }

CancellableRead::~CancellableRead() { reading_thread.store(nullptr); }

// Installed whatever reads the lines: the console edits them itself, no line editor opens.
bool catch_interruptions() {
  static const bool caught = [] {
    interruption_wake_event();  // made before the handler may need it
    // A program started in a process group of its own ignores Ctrl+C until it asks for it.
    SetConsoleCtrlHandler(nullptr, FALSE);
    return SetConsoleCtrlHandler(on_control, TRUE) != 0;
  }();
  return caught;
}

bool catch_interruptions_without_editor() { return catch_interruptions(); }

void request_interruption() {
  raise_interruption_flag();
  if (const HANDLE event = interruption_wake_event()) SetEvent(event);
  cancel_blocked_read();
}

void clear_interruption() {
  if (const HANDLE event = interruption_wake_event()) ResetEvent(event);
  lower_interruption_flag();
}

}  // namespace orvane
