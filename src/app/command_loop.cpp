// The command loop: one line, the first row that holds, one feature.
#include "app/command_loop.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <ostream>

#include "app/delayed_command.hpp"
#include "app/repeat.hpp"
#include "platform/interruption.hpp"
#include "session/command_row.hpp"
#include "session/history.hpp"
#include "session/palette.hpp"
#include "tools/about.hpp"
#include "tools/calculator.hpp"
#include "tools/calendar.hpp"
#include "tools/clock.hpp"
#include "tools/help_page.hpp"
#include "tools/joke.hpp"
#include "tools/launcher.hpp"
#include "tools/launcher_mode.hpp"
#include "tools/never_mind.hpp"
#include "tools/quit.hpp"
#include "tools/reminders.hpp"
#include "tools/timer.hpp"
#include "tools/web_search.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"
#include "update/download.hpp"
#include "weather/follow_up.hpp"
#include "weather/question_command.hpp"
#include "weather/weather_chart_command.hpp"
#include "weather/weather_commands.hpp"

namespace orvane {
namespace {

// Tried in this order; the first row that holds runs, and nothing after it. The order is
// behaviour: a line that several features would take goes to the first of them. A delayed
// command ("météo à Lyon dans 10 minutes") comes before the features it delays, but after the
// reminders, whose sentences all start with "rappel" or name the reminders and may hold a delay
// of their own ("rappelle-moi de sortir le linge dans 20 minutes"); the timers, the date and
// "laisse tomber" come before the clock, which takes any line with "heure" ("minuteur 1 heure"),
// and before the calculator, which takes any hyphen ("quel jour sommes-nous"). A weather
// question ("y a-t-il du vent à Brest", "prévisions de pluie pour demain") comes before the weather
// reports in the forgiving mode; the default mode only takes the ones nothing else claims. The
// chart ("graphique météo Lyon") comes before both, which would read its line as a request.
// The conversation's follow-ups come before the clock ("et heure par heure ?") and the calculator
// ("et après-demain ?"), and after the features whose own sentences may open with "et".
constexpr std::array ROWS{
    BLANK_LINE_ROW,    QUIT_ROW,       ABOUT_ROW,       LAUNCHER_MODE_ROW,
    UPDATE_ROW,        REMINDER_ROW,   DELAYED_COMMAND_ROW, WEATHER_CHART_ROW,
    WEATHER_QUESTION_ROW, FORECAST_ROW, CURRENT_WEATHER_ROW, TIMER_ROW,
    DATE_ROW,          NEVER_MIND_ROW, FOLLOW_UP_ROW,   REPEAT_ROW,
    CLOCK_ROW,         LAUNCH_ROW,     JOKE_ROW,        HELP_ROW,
    CALCULATOR_ROW,    UNCLAIMED_WEATHER_QUESTION_ROW, WEB_SEARCH_ROW,
};

// The rows whose answer "répète" gives again. Not those that act (launching, timers, the
// update, the help page), whose repetition would do the thing twice.
constexpr std::array REPEATABLE_ROWS{
    ABOUT_ROW,   WEATHER_CHART_ROW, WEATHER_QUESTION_ROW, FORECAST_ROW,   CURRENT_WEATHER_ROW,
    DATE_ROW,    FOLLOW_UP_ROW,     CLOCK_ROW,            JOKE_ROW,       CALCULATOR_ROW,
    UNCLAIMED_WEATHER_QUESTION_ROW,
};

bool is_repeatable(const CommandRow& row) {
  return std::any_of(REPEATABLE_ROWS.begin(), REPEATABLE_ROWS.end(), [&row](const CommandRow& repeatable) {
    return repeatable.holds == row.holds && repeatable.run == row.run;
  });
}

void show_interruption(Services& services) {
  services.out << "\n " << paint(services.colour, palette::TROUBLE, "Interrompu.") << '\n';
}

}  // namespace

std::string command_prompt(const Session& session) {
  return "\n " + paint(session.services.colour, Style{.basic = BasicColour::blue, .bold = true},
                       session.settings.user_name + ": ");
}

bool reaches_a_feature(const Session& session) {
  for (const CommandRow& listed : ROWS) {
    const CommandRow row = in_mode(session.settings.forgiving_mode, listed);
    if (row.holds(session)) return row.run != WEB_SEARCH_ROW.run && row.run != prompt_again;
  }
  return false;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_due_items(Session& session) {
  while (std::optional<ScheduledItem> item = take_due_item(session)) {
    if (is_reminder(*item)) {
      announce_reminder(session, *item);
      continue;
    }
    if (item->line.empty()) {
      announce_timer_end(session, *item);
      continue;
    }
    show_reply(session, Style{.rgb = palette::UNDER_WAY},
               reply_frame(session, " ⏰ Commande programmée : " + printable_text(item->line)));
    const TurnResult result = co_await run_line(session, std::move(item->line));
    if (!result || *result != Turn::next) co_return result;
  }
  co_return Turn::next;
}

// The next line; nothing when a timer, a reminder or a delayed command comes due before the
// user has entered it.
std::optional<ReadLineResult> read_command_line(Session& session) {
  const std::optional<std::chrono::steady_clock::time_point> due = next_due_time(session);
  if (!due || !session.services.read_line_within) return session.services.read_line(command_prompt(session));
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - session.services.steady_now());
  return session.services.read_line_within(command_prompt(session), std::max(left, std::chrono::milliseconds(0)));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_line(Session& session, std::string typed) {
  session.line = trim_white_space(typed);
  session.lowered_line = to_lower(session.line);
  session.line_failed = false;
  for (const CommandRow& listed : ROWS) {
    const CommandRow row = in_mode(session.settings.forgiving_mode, listed);
    if (!row.holds(session)) continue;
    if (is_repeatable(listed)) session.conversation.answered_line = session.line;
    co_return co_await row.run(session);
  }
  co_return Turn::next;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_command_loop(Session& session) {
  while (true) {
    bool interrupted_before = false;
    try {
      // What came due during the last turn shows now, after its output and before the prompt.
      const TurnResult due = co_await run_due_items(session);
      if (!due || *due != Turn::next) co_return due;
    } catch (const Interrupted&) {
      interrupted_before = true;
    }
    if (interrupted_before) show_interruption(session.services);
    std::optional<ReadLineResult> read = read_command_line(session);
    // Something came due while the user typed: it shows, then the prompt comes back with the text.
    if (!read) continue;
    if (!*read) co_return std::unexpected(Failure{"Erreur de lecture: " + read->error()});
    if (!read->value()) co_return Turn::end_of_input;
    std::string line = std::move(*read->value());
    remember_command_line(session, line);

    bool interrupted = false;
    try {
      const TurnResult result = co_await run_line(session, std::move(line));
      if (!result || *result != Turn::next) co_return result;
    } catch (const Interrupted&) {
      interrupted = true;
    }
    if (interrupted) show_interruption(session.services);
  }
}

}  // namespace orvane
