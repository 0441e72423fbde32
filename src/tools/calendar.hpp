// The date: today's local date in words.
#pragma once

#include <asio/awaitable.hpp>

#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "session/command_row.hpp"
#include "session/dates.hpp"

namespace orvane {

// The usual ways of asking for the date ("quelle est la date", "quel jour sommes-nous"...).
bool is_date_question(std::string_view lowered);
// Looser: any question about the date or the day.
bool is_forgiving_date_question(std::string_view lowered);

bool is_date_request(const Session& session);
bool holds_forgiving_date(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> tell_date(Session& session);

inline constexpr CommandRow DATE_ROW{is_date_request, tell_date, holds_forgiving_date};

}  // namespace orvane
