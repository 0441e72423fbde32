// Launcher mode: a menu of the maker's other projects, one of which opens in the browser.
#pragma once

#include <asio/awaitable.hpp>

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

struct Project {
  std::string name{};
  std::string description{};
  std::string url{};
};

// The four projects in menu order, their addresses on the hosts this build was configured with.
std::array<Project, 4> project_table();

// Digits only, with one optional leading "+"; nothing for anything else or above 2^64 - 1.
std::optional<std::uint64_t> parse_menu_choice(std::string_view answer);

// Shows the menu, reads one answer and opens the chosen page; always returns to the loop.
// False for an invalid choice or a browser that would not open; leaving or no answer is no failure.
bool launcher_mode(Services& services);

// The whole line is "launcher" or "mode l".
bool is_launcher_mode_request(const Session& session);
// The forgiving mode also takes it without accents or with extra spaces.
bool holds_forgiving_launcher_mode(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_launcher_mode(Session& session);

inline constexpr CommandRow LAUNCHER_MODE_ROW{is_launcher_mode_request, run_launcher_mode,
                                              holds_forgiving_launcher_mode};

}  // namespace orvane
