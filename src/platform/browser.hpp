// Hands an address to the user's default web browser.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace orvane {

// An opener or a started program that ends with a failure within this time did not start what
// it was asked to; one that is still running by then, or ended well, did.
inline constexpr std::chrono::milliseconds START_GRACE_PERIOD{1500};

// "xdg-open a échoué (code 3)": a program that ended at once with a failure.
inline std::string early_failure_text(std::string_view program, int code) {
  return std::string(program) + " a échoué (code " + std::to_string(code) + ")";
}

[[nodiscard]] std::expected<void, std::string> open_url_in_system_browser(const std::string& url);
// Opens a local file with the program the desktop associates with it.
[[nodiscard]] std::expected<void, std::string> open_file_with_system(const std::string& path);

}  // namespace orvane
