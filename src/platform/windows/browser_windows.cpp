// Opening web addresses with the shell's association (local files: open_file_windows.cpp).
#include "platform/browser.hpp"

#include <windows.h>
#include <shellapi.h>

#include "base/ascii.hpp"
#include "platform/os_error.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {
namespace {

std::expected<void, std::string> shell_open(const std::wstring& target) {
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  // No error dialog (failures come back as values) and no return before the hand-over is done.
  request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  request.lpVerb = L"open";
  request.lpFile = target.c_str();
  request.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&request)) return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
  return {};
}

bool is_web_address(std::string_view url) {
  auto starts_with_ignoring_case = [url](std::string_view prefix) {
    return ascii_lower_equals(url.substr(0, prefix.size()), prefix);
  };
  return starts_with_ignoring_case("http://") || starts_with_ignoring_case("https://");
}

}  // namespace

std::expected<void, std::string> open_url_in_system_browser(const std::string& url) {
  // The shell would also run a program or open a local file given in place of an address.
  if (!is_web_address(url)) return std::unexpected(std::string("adresse web attendue (http ou https)"));
  return shell_open(to_utf16(url));
}

}  // namespace orvane
