// Short follow-ups read against the conversation: "et à Marseille ?", "même chose à Nice", "et
// demain ?", "et ce week-end ?", "et sur 5 jours ?", "et en détail ?".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/command_row.hpp"
#include "weather/weather_answer.hpp"

namespace orvane {

enum class FollowUpKind {
  city,    // the same answer for another city, on the days named with it if any
  days,    // the last city's forecast (or question) for the days named
  report,  // the last city's current weather, forecast or detailed forecast
};

struct FollowUp {
  FollowUpKind kind = FollowUpKind::city;
  std::string city{};        // for `city`: lower-cased as typed, the article of "au", "aux" written out
  std::string days_asked{};  // the day words as typed: "demain", "ce week-end"; may be empty for `city`
  WeatherAnswerKind report = WeatherAnswerKind::forecast;  // for `report`
  unsigned day_count = 3;                                  // for `report`
};

// The follow-up a lower-cased line asks, when it is one. The default mode takes the lines that
// open with "et" or "même chose"/"pareil"; the forgiving mode also the bare ones ("demain ?",
// "pour Brest ?"), which only read as follow-ups once the conversation is about a city.
std::optional<FollowUp> read_follow_up(std::string_view lowered, bool forgiving, bool has_context);

// What to show for it; nothing when no weather answer was given before.
std::optional<WeatherPlan> plan_follow_up(const FollowUp& follow_up, const Conversation& conversation);

bool holds_follow_up(const Session& session);
bool holds_forgiving_follow_up(const Session& session);
// The answer, or one line when there is nothing to follow on from; nothing is sent then.
[[nodiscard]] asio::awaitable<TurnResult> run_follow_up(Session& session);

inline constexpr CommandRow FOLLOW_UP_ROW{holds_follow_up, run_follow_up, holds_forgiving_follow_up};

}  // namespace orvane
