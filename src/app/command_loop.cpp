// The command loop: one line, the first row that holds, one feature.
#include "app/command_loop.hpp"

#include <array>
#include <ostream>

#include "platform/interruption.hpp"
#include "session/command_row.hpp"
#include "session/history.hpp"
#include "session/palette.hpp"
#include "tools/about.hpp"
#include "tools/calculator.hpp"
#include "tools/clock.hpp"
#include "tools/help_page.hpp"
#include "tools/joke.hpp"
#include "tools/launcher.hpp"
#include "tools/launcher_mode.hpp"
#include "tools/quit.hpp"
#include "tools/web_search.hpp"
#include "unicode/text.hpp"
#include "update/download.hpp"
#include "weather/weather_commands.hpp"

namespace orvane {
namespace {

// Tried in this order; the first row that holds runs, and nothing after it. The order is
// behaviour: a line that several features would take goes to the first of them.
constexpr std::array ROWS{
    BLANK_LINE_ROW, QUIT_ROW, ABOUT_ROW, LAUNCHER_MODE_ROW, UPDATE_ROW, FORECAST_ROW, CURRENT_WEATHER_ROW,
    CLOCK_ROW,      LAUNCH_ROW, JOKE_ROW, HELP_ROW,         CALCULATOR_ROW, WEB_SEARCH_ROW,
};

void show_interruption(Services& services) {
  services.out << "\n " << paint(services.colour, palette::TROUBLE, "Interrompu.") << '\n';
}

}  // namespace

std::string command_prompt(const Session& session) {
  return "\n " + paint(session.services.colour, Style{.basic = BasicColour::blue, .bold = true},
                       session.settings.user_name + ": ");
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_line(Session& session, std::string typed) {
  session.line = trim_white_space(typed);
  session.lowered_line = to_lower(session.line);
  session.line_failed = false;
  for (const CommandRow& listed : ROWS) {
    const CommandRow row = in_mode(session.settings.forgiving_mode, listed);
    if (row.holds(session)) co_return co_await row.run(session);
  }
  co_return Turn::next;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_command_loop(Session& session) {
  while (true) {
    const ReadLineResult read = session.services.read_line(command_prompt(session));
    if (!read) co_return std::unexpected(Failure{"Erreur de lecture: " + read.error()});
    if (!read->has_value()) co_return Turn::end_of_input;
    remember_command_line(session, **read);

    bool interrupted = false;
    try {
      const TurnResult result = co_await run_line(session, std::move(**read));
      if (!result || *result != Turn::next) co_return result;
    } catch (const Interrupted&) {
      interrupted = true;
    }
    if (interrupted) show_interruption(session.services);
  }
}

}  // namespace orvane
