// The date: "Nous sommes le" and the local date in words, spoken when voice help is on.
#include "tools/calendar.hpp"

#include <algorithm>
#include <array>

#include "session/dates.hpp"
#include "session/palette.hpp"
#include "session/speak.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// Compared after the question mark, the final dot and the curly apostrophe are set aside.
constexpr std::array<std::string_view, 22> DATE_QUESTIONS{
    "quelle est la date",
    "quelle est la date aujourd'hui",
    "quelle est la date d'aujourd'hui",
    "quelle est la date du jour",
    "quelle date sommes-nous",
    "quelle date sommes-nous aujourd'hui",
    "quelle date on est",
    "quel jour sommes-nous",
    "quel jour sommes-nous aujourd'hui",
    "quel jour on est",
    "quel jour on est aujourd'hui",
    "on est quel jour",
    "on est quel jour aujourd'hui",
    "on est le combien",
    "on est le combien aujourd'hui",
    "nous sommes quel jour",
    "nous sommes le combien",
    "c'est quoi la date",
    "c'est quoi la date du jour",
    "c'est quoi la date d'aujourd'hui",
    "quel jour est-il",
    "quel jour est-il aujourd'hui",
};

std::string plain_question(std::string_view lowered) {
  std::string text = replace_all(trim_white_space(lowered), "’", "'");
  while (!text.empty() && (text.back() == '?' || text.back() == '.' || text.back() == '!' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

bool is_date_question(std::string_view lowered) {
  const std::string text = plain_question(lowered);
  return std::ranges::find(DATE_QUESTIONS, text) != DATE_QUESTIONS.end();
}

bool is_forgiving_date_question(std::string_view lowered) {
  if (is_date_question(lowered)) return true;
  // Accents, apostrophes and hyphens set aside: "quel jour sommes nous", "c est quoi la date".
  std::string text = normalize_text(replace_all(replace_all(replace_all(lowered, "’", " "), "'", " "), "-", " "));
  text = " " + text + " ";
  if (contains(text, " quel jour ") || contains(text, " quelle date ") || contains(text, " le combien ")) return true;
  return contains(text, " date ") &&
         (contains(text, " quel") || contains(text, " quoi ") || contains(text, " donne") || contains(text, " dis"));
}

bool is_date_request(const Session& session) { return is_date_question(session.lowered_line); }

bool holds_forgiving_date(const Session& session) { return is_forgiving_date_question(session.lowered_line); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> tell_date(Session& session) {
  const std::string answer = "Nous sommes le " + format_date(session.services.local_time()) + ".";
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, " " + answer));
  speak(session, answer);
  co_return Turn::next;
}

}  // namespace orvane
