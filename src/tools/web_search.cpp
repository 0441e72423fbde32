// The web search offer for lines nothing else understood.
#include "tools/web_search.hpp"

#include "net/url.hpp"
#include "unicode/text.hpp"
#include <ostream>

#include "session/palette.hpp"
#include "session/speak.hpp"

namespace orvane {
namespace {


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
  const ReadLineResult read = services.read_line(
      "\n " + paint(services.colour, Style{.basic = BasicColour::blue, .bold = true}, session.settings.user_name) + ": ");
  if (!read) co_return std::unexpected(Failure{"Erreur lecture confirmation: " + read.error()});
  if (!read->has_value()) co_return Turn::end_of_input;
  const std::string answer = to_lower(trim_white_space(**read));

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
    show_reply(session, Style{.rgb = palette::TROUBLE}, reply_frame(session, " Merci de répondre par 'o' (oui) ou 'n' (non)."));
  }
  co_return Turn::next;
}

}  // namespace orvane
