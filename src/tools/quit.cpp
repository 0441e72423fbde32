// The farewell.
#include "tools/quit.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>

#include "platform/interruption.hpp"
#include "session/forgiving_words.hpp"
#include "session/palette.hpp"
#include "session/phrases.hpp"
#include "session/speak.hpp"

namespace orvane {
namespace {

// Whole lines, as keys of words without accents, punctuation or polite tail.
constexpr std::array<std::string_view, 16> GOODBYES{
    "quitter",  "quit",      "exit",       "au revoir", "a plus", "a+",     "a plus tard", "a bientot",
    "bye",      "bye bye",   "bye-bye",    "ciao",      "tchao",  "adieu",  "salut a plus", "merci au revoir",
};

}  // namespace

bool is_quit_request(const Session& session) {
  return session.lowered_line == "quitter" || session.lowered_line == "exit";
}

bool holds_forgiving_quit(const Session& session) {
  if (is_quit_request(session)) return true;
  const std::string line = forgiving_key_line(forgiving_words(session.lowered_line));
  return std::find(GOODBYES.begin(), GOODBYES.end(), line) != GOODBYES.end();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> quit(Session& session) {
  const std::string_view farewell = choose(session.services, FAREWELLS);
  session.services.out << paint(session.services.colour, palette::CONVERSATION,
                                "\n " + std::string(farewell) + " " + session.settings.user_name + ".")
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

}  // namespace orvane
