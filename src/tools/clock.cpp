// The clock: "L'heure actuelle est" and the local time.
#include "tools/clock.hpp"

#include <fmt/format.h>

#include <ostream>

#include "session/palette.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {


}  // namespace

std::string format_time_of_day(const LocalTime& time) {
  return fmt::format("{:02}:{:02}:{:02}", time.hour, time.minute, time.second);
}

void show_time(Services& services, std::string_view assistant_name) {
  // Read again rather than taken from the session: the mark follows the environment as it is now.
  const std::string message = reply_frame(sparkle_mark(services), assistant_name,
                                          " L'heure actuelle est " + format_time_of_day(services.local_time()));
  services.out << "\n " << paint(services.colour, palette::TIME_OF_DAY, message) << '\n';
}

bool is_time_request(const Session& session) { return contains(session.lowered_line, "heure"); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> tell_time(Session& session) {
  show_time(session.services, session.settings.assistant_name);
  co_return Turn::next;
}

}  // namespace orvane
