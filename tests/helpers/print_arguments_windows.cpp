// Writes the arguments after the first one, in UTF-8 and one per line, to the file named by the
// first one: what a program started by the assistant really receives.
#include <windows.h>

#include <string>

#include "unicode/windows/utf16_windows.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::string text;
  for (int i = 2; i < argc; ++i) text += orvane::to_utf8(argv[i]) + "\n";
  const HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  // Read back by the tests as the exit code; wmain must say it itself under Wine.
  return ok ? 7 : 4;
}
