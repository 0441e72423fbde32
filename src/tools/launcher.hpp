// Starting a program the user names: "lance steam", "lance moi calculatrice".
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <string>
#include <string_view>

#include "session/services.hpp"
#include "session/command_row.hpp"

namespace orvane {

// Every "lance moi " removed, then every "lance ", then white space trimmed: "relance steam"
// gives "resteam" and a bare "lance moi" gives "moi".
std::string extract_application_name(std::string_view line);

enum class LaunchWay { discord, uri, search };

struct LaunchChoice {
  LaunchWay way = LaunchWay::search;
  std::string_view uri{};  // for LaunchWay::uri
};

// Discord, then the nine applications opened by URI, then a search, compared in lower case.
LaunchChoice choose_launch_way(std::string_view name);

// The path between double quotes, with \\ \" \' \t \n \r \0 escapes and \u{hex} for other
// invisible characters and for combining marks; bytes that are not UTF-8 become U+FFFD.
std::string quoted_path_form(std::string_view path);
// The path as it stands, with controls and other invisible characters escaped as \u{hex} and
// bytes that are not UTF-8 replaced by U+FFFD.
std::string plain_path_form(std::string_view path);

// Extracts the name from the (trimmed, lower-cased) line, starts the program and prints one
// plain line per outcome. Started programs are left to run; nothing is waited for. False when
// nothing could be started, or Discord reported a problem at once.
bool launch_application(Services& services, std::string_view line);
// The same for a name already taken from the line.
bool launch_named_application(Services& services, std::string_view name);

// The command loop's check for a launch request, and its branch: the launch, then a two-second
// pause that blocks the thread so that the started program can take the console first.
bool is_launch_request(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> launch_then_pause(Session& session);
// The forgiving mode takes the other launch verbs too ("ouvre", "lancer", "démarre"...), but only
// at the start of the request.
bool holds_forgiving_launch(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_forgiving_launch(Session& session);

inline constexpr CommandRow LAUNCH_ROW{is_launch_request, launch_then_pause, holds_forgiving_launch,
                                       run_forgiving_launch};

}  // namespace orvane
