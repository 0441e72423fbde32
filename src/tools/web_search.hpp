// The offer to search the web for a line nothing else understood, and browser opening.
#pragma once

#include <asio/awaitable.hpp>

#include <string>
#include <string_view>

#include "session/session.hpp"

namespace orvane {

// https://duckduckgo.com/?q= and the line, percent-encoded.
std::string search_address(std::string_view line);
// Parses the address as a URL and hands it to the default browser.
bool open_in_browser(Services& services, const std::string& url);

// Ends the program (end of input) when the answer never comes.
[[nodiscard]] asio::awaitable<std::expected<Turn, Failure>> web_search_offer(Session& session);

}  // namespace orvane
