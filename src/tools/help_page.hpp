// The help page: a fixed HTML document written to "aide.html" and opened on the desktop.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

extern const std::string_view HELP_PAGE_HTML;
inline constexpr std::string_view HELP_PAGE_FILE = "aide.html";

// Writes the page in the current folder, replacing any earlier one (a link there is replaced,
// never followed), and opens it. Failures are printed in red with the system's description;
// nothing more is done after one, except saying where the page is when it could not be opened.
// False after one.
bool write_help_page(Services& services);

// The whole line is "aide" or "?".
bool is_help_request(const Session& session);
// Announces the page, says so aloud, waits three seconds, then writes and opens it.
[[nodiscard]] asio::awaitable<TurnResult> show_help(Session& session);
// The forgiving mode also takes help asked in a sentence: "aide-moi", "j'ai besoin d'aide".
bool holds_forgiving_help(const Session& session);

inline constexpr CommandRow HELP_ROW{is_help_request, show_help, holds_forgiving_help};

}  // namespace orvane
