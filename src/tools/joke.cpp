// The joke.
#include "tools/joke.hpp"

#include "session/palette.hpp"
#include "session/phrases.hpp"
#include "session/speak.hpp"
#include "unicode/text.hpp"

namespace orvane {

bool is_joke(const Session& session) { return is_joke_request(session.line); }

bool holds_forgiving_joke(const Session& session) {
  return is_joke_request(session.line) || is_joke_request(normalize_text(session.line));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> tell_joke(Session& session) {
  const std::string_view answer = choose(session.services, JOKE_ANSWERS);
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, " " + std::string(answer)));
  speak(session, answer);
  co_return Turn::next;
}

}  // namespace orvane
