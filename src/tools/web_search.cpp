// The web search offer for lines nothing else understood.
#include "tools/web_search.hpp"

#include "net/url.hpp"
#include "unicode/text.hpp"
#include <ostream>

#include "session/palette.hpp"
#include "session/speak.hpp"

namespace orvane {
namespace {

constexpr std::string_view REMINDER = " Merci de répondre par 'o' (oui) ou 'n' (non).";

bool is_yes_or_no(std::string_view answer) { return answer == "o" || answer == "oui" || answer == "n" || answer == "non"; }

}  // namespace

std::string search_address(std::string_view line) {
  // The whole line is the query: "&", "#" or "+" in it are searched for, not obeyed.
  return "https://duckduckgo.com/?q=" + percent_encode(line);
}

bool open_in_browser(Services& services, const std::string& url) {
  const auto normalized = normalize_url(url);
  if (!normalized) return false;
  return services.open_url(*normalized).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> web_search_offer(Session& session) {
  Services& services = session.services;
  show_reply(session, Style{.rgb = palette::ANSWER},
             reply_frame(session, " Désolé mais votre saisie est erronée. Voulez-vous que je recherche sur Internet ? (o/n)"));
  speak(session, "Désolé mais votre saisie est eronne. Voulez-vous que je recherche sur Internet ? (o/n)");
  // Unlike the command prompt, the ": " stays outside the colour here.
  const std::string prompt =
      "\n " + paint(services.colour, Style{.basic = BasicColour::blue, .bold = true}, session.settings.user_name) + ": ";
  std::string answer;
  while (true) {
    const ReadLineResult read = services.read_line(prompt);
    if (!read) co_return std::unexpected(Failure{"Erreur lecture confirmation: " + read.error()});
    if (!read->has_value()) co_return Turn::end_of_input;
    answer = to_lower(trim_white_space(**read));
    if (!session.one_shot || is_yes_or_no(answer)) break;
    // In a session the user reads the reminder and types the next line; from the command line
    // the next answer on standard input is read, as the user would type it after the reminder.
    show_reply(session, Style{.rgb = palette::TROUBLE}, reply_frame(session, REMINDER));
  }

  if (answer == "o" || answer == "oui") {
    show_reply(session, Style{.rgb = palette::UNDER_WAY}, reply_frame(session, " Parfait. Je lance une recherche sur le navigateur."));
    speak(session, " Parfait. Je lance une recherche sur le navigateur.");
    co_await services.wait(std::chrono::seconds(5));
    if (open_in_browser(services, search_address(session.line))) {
      show_reply(session, Style{.rgb = palette::UNDER_WAY}, reply_frame(session, " J'espère que vous trouverez ce que vous cherchez !"));
      speak(session, "J'espère que vous trouverez ce que vous cherchez !");
    } else {
      session.line_failed = true;
      show_reply(session, Style{.rgb = palette::REFUSAL}, reply_frame(session, " Impossible d'ouvrir le navigateur."));
      speak(session, "Impossible d'ouvrir le navigateur");
    }
  } else if (answer != "n" && answer != "non") {
    session.line_failed = true;
    show_reply(session, Style{.rgb = palette::TROUBLE}, reply_frame(session, REMINDER));
  }
  co_return Turn::next;
}

}  // namespace orvane
