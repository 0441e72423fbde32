// Opening a local file on Windows: the command interpreter's "start" hands it to the program
// associated with its type, and we do not wait for either.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/browser.hpp"

namespace orvane {
namespace {

std::wstring widen(std::string_view text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string system_description(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::wstring message = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' ||
                              message.back() == L'.'))
    message.pop_back();
  return narrow(message) + " (os error " + std::to_string(code) + ")";
}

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

}  // namespace

std::expected<void, std::string> open_file_with_system(const std::string& path) {
  if (!is_safe_for_cmd(path)) return std::unexpected(system_description(ERROR_INVALID_NAME));
  const std::wstring wide_path = widen(path);
  if (wide_path.empty()) return std::unexpected(system_description(ERROR_NO_UNICODE_TRANSLATION));

  // The interpreter from the system folder, never one found in the current folder.
  wchar_t system_folder[MAX_PATH];
  const UINT folder_length = GetSystemDirectoryW(system_folder, MAX_PATH);
  if (folder_length == 0 || folder_length >= MAX_PATH) return std::unexpected(system_description(GetLastError()));
  const std::wstring interpreter = std::wstring(system_folder, folder_length) + L"\\cmd.exe";

  // "start" takes a first quoted argument as a window title, hence the empty one.
  std::wstring command_line = L"cmd.exe /C start \"\" \"" + wide_path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(interpreter.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return std::unexpected(system_description(GetLastError()));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

}  // namespace orvane
