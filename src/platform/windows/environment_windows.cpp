// Environment variables on Windows, read in UTF-16 so that no code page mangles them.
#include <windows.h>

#include "platform/environment.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {

std::optional<std::string> environment_variable(const std::string& name) {
  const std::wstring wide_name = to_utf16(name);
  std::wstring value(64, L'\0');
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      return to_utf8(value, LoneSurrogates::keep);
    }
    value.assign(length, L'\0');
  }
}

}  // namespace orvane
