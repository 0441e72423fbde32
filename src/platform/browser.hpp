// Hands an address to the user's default web browser.
#pragma once

#include <expected>
#include <string>

namespace orvane {

std::expected<void, std::string> open_url_in_system_browser(const std::string& url);
// Opens a local file with the program the desktop associates with it.
std::expected<void, std::string> open_file_with_system(const std::string& path);

}  // namespace orvane
