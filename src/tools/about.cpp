// Recognising questions about the assistant, and the answer.
#include "tools/about.hpp"

#include <algorithm>
#include <ostream>

#include "session/palette.hpp"
#include "tools/forgiving_phrasing.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"
#include "unicode/text_wrap.hpp"

namespace orvane {
namespace {

constexpr std::size_t ABOUT_WIDTH = 80;

// Spoken ways of asking who someone is, beside the phrases every mode knows.
constexpr std::array<std::string_view, 4> SPOKEN_WHO{"c est qui", "qui c est", "c qui", "qui est ce"};

// A pattern that does not compile matches nothing.
bool matches(const std::string& pattern, std::string_view text) { return regex_search(pattern, text).value_or(false); }

}  // namespace

const std::string_view ABOUT_TEXT =
    "\nOrvane est né d'une idée simple, un soir d'hiver, dans une petite chambre d'étudiant : avoir sous la main un compagnon de terminal qui parle français, qui répond vite et qui ne demande rien en échange. Le nom lui est venu plus tard, au détour d'une promenade au bord de l'océan, quand le vent soufflait assez fort pour emporter les mauvaises idées.\n\n"
    "Son créateur, passionné d'informatique depuis l'enfance, a d'abord écrit quelques lignes pour connaître la météo sans ouvrir de navigateur. Puis il a ajouté l'heure, un petit calcul, le lancement de ses applications préférées, et l'assistant a grandi commande après commande, au rythme des idées et des nuits blanches.\n\n"
    "Aujourd'hui, Orvane est une petite marque indépendante qui réunit plusieurs projets : un gestionnaire de mots de passe, un VPN respectueux de la vie privée, un serveur de jeu d'aventure et une application de cuisine. Tous partagent la même philosophie : des outils simples, utiles et construits avec soin.\n\n"
    "L'assistant continue d'évoluer grâce à vos retours. Chaque mise à jour apporte son lot d'améliorations, et la suite de l'histoire s'écrit avec vous. Merci de faire partie de l'aventure !";

const std::array<std::string_view, 22> ABOUT_PHRASES{
    "parle moi de",    "parles moi de",   "parlez moi de",  "c est quoi",
    "c quoi",          "qu est ce que",   "qu est ce qu est", "qui est",
    "que sais tu de",  "infos sur",       "informations sur", "information sur",
    "details sur",     "presentation de", "presente moi",   "decris",
    "description de",  "histoire de",     "que peux tu me dire sur", "que peut on dire sur",
    "explique moi",    "dis m en plus sur",
};

bool is_question_about(std::string_view text, std::string_view subject) {
  const std::string normalized = normalize_text(text);
  const std::string name = normalize_text(subject);
  if (!contains(normalized, name)) return false;
  for (const std::string_view phrase : ABOUT_PHRASES)
    if (contains(normalized, phrase)) return true;

  // The subject is matched as written, whatever characters it holds.
  const std::string literal = regex_literal(name);
  const std::string near_kind =
      "(marque|entreprise|societe).{0,16}" + literal + "|" + literal + ".{0,16}(marque|entreprise|societe)";
  if (matches(near_kind, normalized)) return true;
  return matches("(qu est ce que|c est quoi|c quoi|qui est)\\s+" + literal, normalized);
}

std::string about_answer(const Session& session) {
  return reply_frame(session, "\n" + wrap_text(ABOUT_TEXT, ABOUT_WIDTH));
}

bool is_about_request(const Session& session) { return is_question_about(session.lowered_line, "Orvane"); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> answer_about(Session& session) {
  show_reply(session, Style{.rgb = palette::QUIET_TEXT}, about_answer(session));
  co_return Turn::next;
}

bool holds_forgiving_about(const Session& session) {
  if (is_about_request(session) || is_forgiving_about_request(session.lowered_line)) return true;
  // "c'est quoi Orvane", "qu'est-ce que Orvane": the phrases are listed with spaces in between.
  std::string spaced = replace_all(replace_all(session.lowered_line, "’", " "), "'", " ");
  spaced = replace_all(spaced, "-", " ");
  if (is_question_about(spaced, "Orvane")) return true;
  // "c'est qui Orvane ?", "Orvane, c'est qui ?"
  const std::string normalized = normalize_text(spaced);
  return contains(normalized, "orvane") && std::any_of(SPOKEN_WHO.begin(), SPOKEN_WHO.end(), [&normalized](std::string_view phrase) {
           return contains(normalized, phrase);
         });
}

}  // namespace orvane
