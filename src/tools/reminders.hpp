// Reminders: "rappelle-moi dans 20 minutes de sortir le linge", kept in a file beyond the
// session, shown when they come due, or at the next start when the assistant was closed then.
#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

enum class ReminderIntent { none, add, unclear, list, cancel, cancel_all };

// How the text was introduced: "de sortir", "d'appeler", "qu'il faut", or not at all.
enum class ReminderLink { none, de, que };

struct ClockTime {
  int hour = 0;
  int minute = 0;
};

struct ReminderRequest {
  ReminderIntent intent = ReminderIntent::none;
  std::optional<std::chrono::seconds> delay{};  // "dans 20 minutes"
  std::optional<ClockTime> at{};                // "à 18 h 30"
  bool tomorrow = false;                        // "demain à 9 h"
  // What to remind of, as written ("appeler Paul"); for a cancel, the words that name it.
  std::string text{};
  ReminderLink link = ReminderLink::none;
};

// "18 h 30", "18h30", "18:30", "18 h", "18 heures", "midi", "minuit".
std::optional<ClockTime> parse_clock_time(std::string_view lowered);

// The fixed reading: "rappelle-moi …", "mes rappels", "annule le rappel …". The forgiving one
// also takes the sentence without its hyphen or accents, "rappel …" and looser questions.
// `line` keeps its case: the text is kept as written.
ReminderRequest read_reminder_request(std::string_view line);
ReminderRequest read_forgiving_reminder_request(std::string_view line);

// The instant (seconds since 1970 UTC) the reminder falls on, from the services' wall clock: a
// time of day already past today means tomorrow.
std::int64_t reminder_due(const ReminderRequest& request, const Services& services);
// "à 18 h 30" today, "demain à 9 h", "hier à 18 h", "le lundi 3 janvier 2000 à 9 h".
std::string describe_moment(std::int64_t instant, const Services& services);

// At startup: shows the reminders that came due while the assistant was closed ("Rappel
// manqué : …"), removes them, and schedules the others for this session.
void open_reminders(Session& session);
// A reminder of the session's schedule has come due: unless another session took it first, it
// leaves the file and "🔔 Rappel : …" is shown with the bell, and spoken with voice help.
void announce_reminder(Session& session, const ScheduledItem& reminder);

bool is_reminder_request(const Session& session);
bool holds_forgiving_reminder(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_reminder_request(Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_forgiving_reminder_request(Session& session);

inline constexpr CommandRow REMINDER_ROW{is_reminder_request, run_reminder_request, holds_forgiving_reminder,
                                         run_forgiving_reminder_request};

}  // namespace orvane
