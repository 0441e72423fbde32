// The farewell.
#include "tools/quit.hpp"

#include <chrono>
#include <ostream>

#include "platform/interruption.hpp"
#include "session/palette.hpp"
#include "session/phrases.hpp"
#include "session/speak.hpp"

namespace orvane {

bool is_quit_request(const Session& session) {
  return session.lowered_line == "quitter" || session.lowered_line == "exit";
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
