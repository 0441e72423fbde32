// The last answer again.
#include "app/repeat.hpp"

#include <algorithm>
#include <array>
#include <ostream>

#include "app/command_loop.hpp"
#include "session/forgiving_words.hpp"
#include "session/palette.hpp"

namespace orvane {
namespace {

// Whole lines, without accents, punctuation or a polite tail.
constexpr std::array<std::string_view, 17> REPEAT_LINES{
    "encore",         "encore une fois", "repete",           "repete ca",      "repete-le",       "repete le",
    "repete-moi ca",  "tu peux repeter", "peux-tu repeter",  "tu peux repeter ca", "peux-tu repeter ca",
    "redis",          "redis-le",        "redis le",         "redis-moi ca",   "tu peux redire",  "redis-moi",
};

}  // namespace

bool is_repeat_request(const Session& session) {
  const std::string key = forgiving_key_line(forgiving_words(session.lowered_line));
  return std::find(REPEAT_LINES.begin(), REPEAT_LINES.end(), key) != REPEAT_LINES.end();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> repeat_last_answer(Session& session) {
  std::string line = session.conversation.answered_line;
  if (line.empty()) {
    session.line_failed = true;
    session.services.out << paint(session.services.colour, palette::TROUBLE, "Je n'ai encore rien dit à répéter.")
                         << '\n';
    co_return Turn::next;
  }
  co_return co_await run_line(session, std::move(line));
}

}  // namespace orvane
