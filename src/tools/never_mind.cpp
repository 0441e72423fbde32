// "Laisse tomber": a short acknowledgement instead of the search offer.
#include "tools/never_mind.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "session/palette.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

constexpr std::array<std::string_view, 10> DROPS{
    "laisse tomber", "laisse", "oublie", "oublie ça", "oublie ca", "non rien", "rien", "non merci", "c'est bon", "annule",
};
constexpr std::array<std::string_view, 6> HUSHES{"tais-toi", "tais toi", "chut", "silence", "stop", "arrête de parler"};
// Said around the words without changing them.
constexpr std::array<std::string_view, 6> POLITE_ENDS{" s'il te plaît", " s'il vous plaît", " stp", " svp", " merci",
                                                      " alors"};

std::string plain_words(std::string_view lowered) {
  std::string text = replace_all(trim_white_space(lowered), "’", "'");
  while (!text.empty() && (text.back() == '!' || text.back() == '.' || text.back() == '?' || text.back() == ' ' ||
                           text.back() == ','))
    text.pop_back();
  return text;
}

NeverMind classify(const std::string& text, bool something_scheduled) {
  if (std::ranges::find(HUSHES, text) != HUSHES.end()) return NeverMind::hush;
  if (text == "annule" && something_scheduled) return NeverMind::no;
  if (std::ranges::find(DROPS, text) != DROPS.end()) return NeverMind::drop;
  return NeverMind::no;
}

NeverMind read(const Session& session, bool forgiving) {
  // Reminders are left out: "annule" alone never takes one back.
  const bool scheduled = std::ranges::any_of(session.scheduled, std::not_fn(is_reminder));
  return forgiving ? read_forgiving_never_mind(session.lowered_line, scheduled)
                   : read_never_mind(session.lowered_line, scheduled);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> acknowledge(Session& session, bool forgiving) {
  // The reply to a hush is not spoken: the voice stops and stays quiet.
  const bool hush = read(session, forgiving) == NeverMind::hush;
  if (hush && session.voice.stop) session.voice.stop();
  show_reply(session, Style{.rgb = palette::ANSWER},
             reply_frame(session, hush ? " D'accord, je me tais." : " D'accord, on laisse tomber."));
  co_return Turn::next;
}

}  // namespace

NeverMind read_never_mind(std::string_view lowered, bool something_scheduled) {
  return classify(plain_words(lowered), something_scheduled);
}

NeverMind read_forgiving_never_mind(std::string_view lowered, bool something_scheduled) {
  std::string text = plain_words(lowered);
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view end : POLITE_ENDS) {
      if (text.ends_with(end)) {
        text.resize(text.size() - end.size());
        text = plain_words(text);
        trimmed = true;
      }
    }
  }
  for (const std::string_view start : {std::string_view("non "), std::string_view("bon "), std::string_view("ok ")}) {
    if (text.starts_with(start) && classify(text.substr(start.size()), something_scheduled) != NeverMind::no)
      return classify(text.substr(start.size()), something_scheduled);
  }
  if (const NeverMind found = classify(text, something_scheduled); found != NeverMind::no) return found;
  return classify(normalize_text(text), something_scheduled);
}

bool is_never_mind(const Session& session) { return read(session, false) != NeverMind::no; }
bool holds_forgiving_never_mind(const Session& session) { return read(session, true) != NeverMind::no; }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> acknowledge_never_mind(Session& session) { return acknowledge(session, false); }
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> acknowledge_forgiving_never_mind(Session& session) { return acknowledge(session, true); }

}  // namespace orvane
