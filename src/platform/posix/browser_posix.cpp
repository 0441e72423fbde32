// Opening addresses and files with the desktop's opener.
#include "platform/browser.hpp"

#include <chrono>
#include <thread>

#include "platform/process.hpp"

namespace orvane {
namespace {

// xdg-open answers at once when no program can take the address; when it starts one, it may
// stay until that program ends. So a quick failure is a failure, and a long wait a success.
// It runs in a session of its own, reading nothing from our terminal, so that the browser it
// starts outlives Ctrl+C at the prompt.
std::expected<void, std::string> open_with_desktop(const std::string& target) {
  auto started = start_process("xdg-open", {target}, ProcessOptions{.discard_output = true, .discard_input = true});
  if (!started) return std::unexpected(started.error());
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + START_GRACE_PERIOD;
  while (std::chrono::steady_clock::now() < deadline) {
    auto status = poll_process(*started);
    if (!status) return {};
    if (status->has_value()) {
      if (**status == 0) return {};
      return std::unexpected(early_failure_text("xdg-open", **status));
    }
    std::this_thread::sleep_for(5ms);
  }
  release_process(*started);
  return {};
}

}  // namespace

std::expected<void, std::string> open_url_in_system_browser(const std::string& url) {
  return open_with_desktop(url);
}

std::expected<void, std::string> open_file_with_system(const std::string& path) {
  return open_with_desktop(path);
}

}  // namespace orvane
