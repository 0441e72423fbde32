// The assistant's colours, named by what they mark: every painted text takes its colour here.
#pragma once

#include "session/console.hpp"

namespace orvane::palette {

// The conversation itself: greetings, the startup announcements, farewells.
inline constexpr Rgb CONVERSATION{0, 255, 0};
// A task well ended.
inline constexpr Rgb DONE{0, 255, 0};
// Answers to a request, and questions put to the user.
inline constexpr Rgb ANSWER{255, 255, 0};
// Something did not work; the session goes on.
inline constexpr Rgb TROUBLE{255, 85, 85};
// Something is missing or refused: the voice off, a city not found, a browser that will not open.
inline constexpr Rgb REFUSAL{255, 0, 0};
// What is under way or comes next: a download, a search, a page being opened, the version status.
inline constexpr Rgb UNDER_WAY{100, 180, 255};
// Weather reports: titles and labels.
inline constexpr Rgb WEATHER{50, 145, 100};
inline constexpr Rgb TEMPERATURE{255, 165, 0};
// Secondary text: dates in the forecasts, side notes.
inline constexpr Rgb SECONDARY{150, 150, 150};
// Long quiet text: the about text, forecast entries, menu numbers.
inline constexpr Rgb QUIET_TEXT{200, 200, 200};
// Descriptions in the project menu.
inline constexpr Rgb DESCRIPTION{160, 160, 160};
// Fine print: the rights notice, addresses in the project menu.
inline constexpr Rgb FINE_PRINT{120, 120, 120};
// The time of day.
inline constexpr Rgb TIME_OF_DAY{145, 255, 145};

}  // namespace orvane::palette
