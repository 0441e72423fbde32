// Ctrl+C on Windows: the console's control handler raises the flag instead of ending the program.
#include <windows.h>

#include "platform/interruption.hpp"

namespace orvane {
namespace {

BOOL WINAPI on_control(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;  // closing the window still ends the program
  raise_interruption_flag();
  return TRUE;
}

}  // namespace

bool catch_interruptions() { return SetConsoleCtrlHandler(on_control, TRUE) != 0; }

void request_interruption() { raise_interruption_flag(); }

void clear_interruption() { lower_interruption_flag(); }

}  // namespace orvane
