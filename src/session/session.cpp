// The sparkle mark and the reply frame shared by most answers.
#include "session/session.hpp"

#include "unicode/text.hpp"

namespace orvane {

bool is_windows_10(const Services& services) {
  const auto os = services.environment("OS");
  return os && is_valid_utf8(*os) && contains(*os, "Windows 10");
}

std::string sparkle_mark(const Services& services) { return is_windows_10(services) ? "" : "✨"; }

std::string reply_frame(std::string_view mark, std::string_view assistant_name, std::string_view text) {
  std::string framed;
  framed.reserve(mark.size() * 2 + assistant_name.size() + text.size() + 2);
  framed += mark;
  framed += ' ';
  framed += assistant_name;
  framed += ' ';
  framed += mark;
  framed += text;
  return framed;
}

std::string reply_frame(const Session& session, std::string_view text) {
  return reply_frame(session.sparkle, session.settings.assistant_name, text);
}

std::string fresh_reply_frame(const Session& session, std::string_view text) {
  return reply_frame(sparkle_mark(session.services), session.settings.assistant_name, text);
}

void show_reply(const Session& session, const Style& style, std::string_view text) {
  session.services.out << "\n " << paint(session.services.colour, style, text) << '\n';
}

}  // namespace orvane
