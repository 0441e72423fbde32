// The main task's state, filled during startup and used by every turn of the command loop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <expected>

#include "config/settings.hpp"
#include "platform/speech.hpp"
#include "session/console.hpp"
#include "session/history.hpp"
#include "session/services.hpp"

namespace orvane {

// A city as the geocoding service located it, kept for the rest of the session.
struct KnownPlace {
  std::string name{};  // as the service writes it, already printable
  double latitude = 0;
  double longitude = 0;
  std::string time_zone{};
};

// A timer, a command line to run later or a reminder of the file: they come due on the steady
// clock.
struct ScheduledItem {
  std::chrono::steady_clock::time_point due{};
  std::chrono::seconds duration{};
  std::string name{};      // a timer's name, empty when none was given; a reminder's text
  std::string line{};      // the delayed command; empty for a timer
  std::string reminder{};  // the reminder's identity in its file; empty for the others
  // A paused timer: the time it had left. It comes due never (`due` is the clock's end) until
  // it is resumed.
  std::optional<std::chrono::steady_clock::duration> paused_left{};
};

// What a weather answer was, so that a follow-up can ask the same of another city or day.
enum class WeatherAnswerKind { current, forecast, detailed, question, chart };

// What the conversation is about, for the short follow-ups ("et à Marseille ?", "et demain ?",
// "répète"). It lives for the session only; one-shot lines of one run share it.
struct Conversation {
  // The city of the last weather answer that was given, lower-cased as asked; empty before the
  // first. A city the service could not find is not kept: a follow-up would only fail again.
  std::string city{};
  WeatherAnswerKind kind = WeatherAnswerKind::current;
  unsigned days = 3;             // of a forecast or detailed report
  // The days the last answer was about, as the user named them ("demain", "ce week-end");
  // empty for a whole report.
  std::string days_asked{};
  std::string question{};        // the lower-cased question line, for `question`
  bool chart_in_browser = false;  // for `chart`
  // The last line that got an answer worth repeating (a report, the clock, a calculation...).
  std::string answered_line{};
};

inline bool is_reminder(const ScheduledItem& item) { return !item.reminder.empty(); }
inline bool is_timer(const ScheduledItem& item) { return item.line.empty() && item.reminder.empty(); }

struct Session {
  Services& services;
  // Read once from the file at startup; the names in it are already printable. `voice_help`
  // goes off for the rest of the session when the voice fails.
  Settings settings{};
  std::filesystem::path config_path{};
  std::string sparkle{};
  Voice voice{};
  std::string version_status{};
  std::string greeting_word{};
  std::string line{};
  std::string lowered_line{};
  // Set by a feature that could not do what the current line asked (a weather error, no such
  // application, a calculation error...); the command loop clears it before each line, and the
  // one-shot mode turns it into the exit status.
  bool line_failed = false;
  // The lines come from the command line and standard input holds only the answers to the
  // questions: an answer that is neither yes nor no is followed by the next one.
  bool one_shot = false;
  CommandHistory history{};
  // By the city as the user wrote it, lower-cased.
  std::map<std::string, KnownPlace, std::less<>> known_places{};
  // In the order they were set.
  std::vector<ScheduledItem> scheduled{};
  Conversation conversation{};
};

// What a turn of the command loop leads to.
enum class Turn { next, quit, end_of_input };

// A fatal condition: the text goes to standard error as it stands and the program fails.
struct Failure {
  std::string text{};
};

// What a feature's run hands back to the command loop.
using TurnResult = std::expected<Turn, Failure>;

// "✨" unless the OS environment variable names Windows 10.
bool is_windows_10(const Services& services);
std::string sparkle_mark(const Services& services);

// mark, " ", name, " ", mark and the text.
std::string reply_frame(std::string_view mark, std::string_view assistant_name, std::string_view text);
// The same with the session's sparkle, worked out once at startup.
std::string reply_frame(const Session& session, std::string_view text);
// The same with the mark worked out again now: the weather reports and the clock follow the
// environment as it is when they answer.
std::string fresh_reply_frame(const Session& session, std::string_view text);
// A line break, one space, the painted text and a line break.
void show_reply(const Session& session, const Style& style, std::string_view text);

}  // namespace orvane
