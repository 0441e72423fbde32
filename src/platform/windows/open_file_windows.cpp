// Opening a local file on Windows: the command interpreter's "start" hands it to the program
// associated with its type, and we do not wait for either.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/browser.hpp"
#include "platform/os_error.hpp"
#include "unicode/text.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {
namespace {

// Inside double quotes cmd still expands %...% (and !...! when delayed expansion is on), and a
// quote would end the quoting: a name with any of those, or a control character, could make it
// run something else than "start", so such a name is refused rather than escaped.
bool is_safe_for_cmd(std::string_view path) {
  if (path.empty()) return false;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '"' || c == '%' || c == '!') return false;
  }
  return true;
}

std::unexpected<std::string> failure(DWORD code) { return std::unexpected(os_error_text(static_cast<int>(code))); }

}  // namespace

std::expected<void, std::string> open_file_with_system(const std::string& path) {
  if (!is_safe_for_cmd(path)) return failure(ERROR_INVALID_NAME);
  if (!is_valid_utf8(path)) return failure(ERROR_NO_UNICODE_TRANSLATION);

  // The interpreter from the system folder, never one found in the current folder.
  wchar_t system_folder[MAX_PATH];
  const UINT folder_length = GetSystemDirectoryW(system_folder, MAX_PATH);
  if (folder_length == 0 || folder_length >= MAX_PATH) return failure(GetLastError());
  const std::wstring interpreter = std::wstring(system_folder, folder_length) + L"\\cmd.exe";

  // "start" takes a first quoted argument as a window title, hence the empty one. The line is
  // cmd's own syntax, which no argument quoting can express; the checks above keep the path a
  // plain quoted name in it.
  std::wstring command_line = L"cmd.exe /C start \"\" \"" + to_utf16(path) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(interpreter.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return failure(GetLastError());
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

}  // namespace orvane
