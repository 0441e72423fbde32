// The offer to search the web for a line nothing else understood, and browser opening.
#pragma once

#include <asio/awaitable.hpp>

#include <string>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

// https://duckduckgo.com/?q= and the line, percent-encoded.
std::string search_address(std::string_view line);
// Parses the address as a URL and hands it to the default browser.
bool open_in_browser(Services& services, const std::string& url);

// Ends the program (end of input) when the answer never comes.
[[nodiscard]] asio::awaitable<TurnResult> web_search_offer(Session& session);

// The last row: whatever no other feature took.
inline constexpr CommandRow WEB_SEARCH_ROW{always, web_search_offer};

}  // namespace orvane
