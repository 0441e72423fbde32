// The joke.
#include "tools/joke.hpp"

#include <algorithm>

#include "session/forgiving_words.hpp"
#include "session/palette.hpp"
#include "session/phrases.hpp"
#include "session/speak.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// Keys of words that ask for a joke wherever they stand.
constexpr std::array<std::string_view, 5> JOKE_WORDS{"blague", "blagues", "plaisanterie", "histoire drole", "fais-moi rire"};

bool is_joke_trigger(const Session& session) {
  return is_joke_request(session.line) || is_joke_request(normalize_text(session.line));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> tell_one_of(Session& session, std::span<const std::string_view> answers) {
  const std::string_view answer = choose(session.services, answers);
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, " " + std::string(answer)));
  speak(session, answer);
  co_return Turn::next;
}

}  // namespace

const std::array<std::string_view, 8> CLEAN_JOKES{{
    "J’ai voulu prendre une pause, mais mon processeur m’a dit qu’il était déjà à fond.",
    "Je ne suis pas paresseux : je suis en mode économie d’énergie.",
    "Pourquoi je ne me perds jamais ? Je garde toujours un historique.",
    "Mon minuteur est très patient : il compte jusqu’au bout, sans jamais se tromper de sens.",
    "J’ai demandé à la calculatrice si elle m’aimait. Elle m’a répondu : ça dépend des chiffres.",
    "Entre le clavier et moi, c’est une longue histoire de touches.",
    "Mon mot de passe fait du sport : il est devenu très fort.",
    "Les nuages et moi, on a un point commun : on travaille tous les deux dans le cloud.",
}};

bool is_joke(const Session& session) { return is_joke_request(session.line); }

bool is_forgiving_joke_request(std::string_view lowered) {
  const std::vector<ForgivingWord> words = forgiving_words(lowered);
  if (has_negation(words)) return false;
  const std::string line = " " + forgiving_key_line(words) + " ";
  return std::any_of(JOKE_WORDS.begin(), JOKE_WORDS.end(),
                     [&line](std::string_view key) { return contains(line, " " + std::string(key) + " "); });
}

bool holds_forgiving_joke(const Session& session) {
  return is_joke_trigger(session) || is_forgiving_joke_request(session.lowered_line);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> tell_joke(Session& session) { return tell_one_of(session, JOKE_ANSWERS); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> tell_forgiving_joke(Session& session) {
  if (is_joke_trigger(session)) return tell_one_of(session, JOKE_ANSWERS);
  return tell_one_of(session, CLEAN_JOKES);
}

}  // namespace orvane
