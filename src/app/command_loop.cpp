// The command loop: one line, the first check that holds, one feature.
#include "app/command_loop.hpp"

#include <array>
#include <chrono>
#include <ostream>

#include "app/forgiving_checks.hpp"
#include "platform/interruption.hpp"
#include "session/history.hpp"
#include "session/palette.hpp"
#include "session/phrases.hpp"
#include "session/speak.hpp"
#include "tools/about.hpp"
#include "tools/calculator.hpp"
#include "tools/clock.hpp"
#include "tools/help_page.hpp"
#include "tools/launcher.hpp"
#include "tools/launcher_mode.hpp"
#include "tools/web_search.hpp"
#include "unicode/text.hpp"
#include "update/download.hpp"
#include "weather/weather_commands.hpp"

namespace orvane {
namespace {


// --- quit -------------------------------------------------------------------------------------

bool is_quit(const Session& session) { return session.lowered_line == "quitter" || session.lowered_line == "exit"; }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> quit(Session& session) {
  const std::string_view farewell = choose(session.services, FAREWELLS);
  session.services.out << paint(session.services.colour, palette::CONVERSATION,
                                "\n " + std::string(farewell) + " " + session.user_name + ".")
                       << '\n';
  set_speaking_rate(session, 1.25);
  speak(session, farewell);
  session.services.out.flush();
  // Ctrl+C during the farewell only shortens it: the user asked to leave.
  try {
    co_await session.services.wait(std::chrono::seconds(6));
  } catch (const Interrupted&) {
  }
  co_return Turn::quit;
}

// --- joke -------------------------------------------------------------------------------------

// The only check made on the line as typed, so the trigger is case-sensitive.
bool is_joke(const Session& session) { return is_joke_request(session.line); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> joke(Session& session) {
  const std::string_view answer = choose(session.services, JOKE_ANSWERS);
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, " " + std::string(answer)));
  speak(session, answer);
  co_return Turn::next;
}

// --- interruption ----------------------------------------------------------------------------

void show_interruption(Services& services) {
  services.out << "\n " << paint(services.colour, palette::TROUBLE, "Interrompu.") << '\n';
}

// --- fallback ---------------------------------------------------------------------------------

bool always(const Session&) { return true; }
bool never(const Session&) { return false; }

struct Check {
  bool (*holds)(const Session&);
  asio::awaitable<TurnResult> (*run)(Session&);
  // The forgiving mode's looser test and its own branch, where it has them.
  bool (*forgiving_holds)(const Session&) = nullptr;
  asio::awaitable<TurnResult> (*forgiving_run)(Session&) = nullptr;
};

// Tried in this order; the first check that holds runs, and nothing after it. The first one
// holds only in the forgiving mode, where an empty line just brings the prompt back.
constexpr std::array CHECKS{
    Check{never, prompt_again, is_blank_line},
    Check{is_quit, quit},
    Check{is_about_request, answer_about, holds_forgiving_about},
    Check{is_launcher_mode_request, run_launcher_mode, holds_forgiving_launcher_mode},
    Check{holds_update_request, update_turn, holds_forgiving_update},
    Check{is_forecast_command, run_forecast_command, holds_forgiving_forecast, run_forgiving_forecast},
    Check{is_current_weather_command, run_current_weather_command, holds_forgiving_current_weather,
          run_forgiving_current_weather},
    Check{is_time_request, tell_time},
    Check{is_launch_request, launch_then_pause, holds_forgiving_launch, run_forgiving_launch},
    Check{is_joke, joke, holds_forgiving_joke},
    Check{is_help_request, show_help, holds_forgiving_help},
    Check{is_calculation_request, show_calculation, holds_forgiving_calculation},
    Check{always, web_search_offer},
};

// The check as the session's mode reads it.
Check in_mode(const Session& session, const Check& check) {
  if (!session.forgiving_mode) return check;
  return Check{check.forgiving_holds ? check.forgiving_holds : check.holds,
               check.forgiving_run ? check.forgiving_run : check.run};
}

}  // namespace

std::string command_prompt(const Session& session) {
  return "\n " + paint(session.services.colour, Style{.basic = BasicColour::blue, .bold = true}, session.user_name + ": ");
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<Turn, Failure>> run_line(Session& session, std::string typed) {
  session.line = trim_white_space(typed);
  session.lowered_line = to_lower(session.line);
  session.line_failed = false;
  for (const Check& listed : CHECKS) {
    const Check check = in_mode(session, listed);
    if (check.holds(session)) co_return co_await check.run(session);
  }
  co_return Turn::next;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<Turn, Failure>> run_command_loop(Session& session) {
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
