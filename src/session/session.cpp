// The sparkle mark and the reply frame shared by most answers.
#include "session/session.hpp"

#include "unicode/text.hpp"

namespace orvane {

bool is_windows_10(const Services& services) {
  const auto os = services.environment("OS");
  return os && is_valid_utf8(*os) && contains(*os, "Windows 10");
}

std::string sparkle_mark(const Services& services) { return is_windows_10(services) ? "" : "✨"; }

std::string reply_frame(const Session& session, std::string_view text) {
  std::string framed;
  framed.reserve(session.sparkle.size() * 2 + session.settings.assistant_name.size() + text.size() + 2);
  framed += session.sparkle;
  framed += ' ';
  framed += session.settings.assistant_name;
  framed += ' ';
  framed += session.sparkle;
  framed += text;
  return framed;
}

void show_reply(const Session& session, const Style& style, std::string_view text) {
  session.services.out << "\n " << paint(session.services.colour, style, text) << '\n';
}

}  // namespace orvane
