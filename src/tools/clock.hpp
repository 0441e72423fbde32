// The clock: the local time of day, printed.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "session/command_row.hpp"

namespace orvane {

// "09:05:03": hours 00 to 23, two digits each.
std::string format_time_of_day(const LocalTime& time);
// Prints the time in light green in the reply frame, with the mark worked out afresh.
void show_time(Services& services, std::string_view assistant_name);

// "heure" anywhere in the lower-cased line.
bool is_time_request(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> tell_time(Session& session);

inline constexpr CommandRow CLOCK_ROW{is_time_request, tell_time};

}  // namespace orvane
