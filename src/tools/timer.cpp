// Timers: French durations, the sentences that start, ask about and cancel timers, and the
// delayed commands that share their schedule.
#include "tools/timer.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <utility>

#include "session/durations.hpp"
#include "session/palette.hpp"
#include "session/speak.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

using std::chrono::seconds;
using Words = std::vector<std::string>;

bool has_word(const Words& words, std::string_view word) { return std::ranges::find(words, word) != words.end(); }

constexpr std::array<std::string_view, 20> FILLERS{
    "de", "du", "des", "pour", "sur", "au", "a", "à", "le", "la", "les", "l", "un", "une", "mon", "ma", "mes", "ton", "appelé", "nommé",
};
bool is_filler(std::string_view word) { return std::ranges::find(FILLERS, word) != FILLERS.end(); }

// The words between `first` and `end`, without the small words around them.
std::string name_between(const Words& words, std::size_t first, std::size_t end) {
  while (first < end && is_filler(words[first])) ++first;
  while (end > first && is_filler(words[end - 1])) --end;
  return joined_words(words, first, end);
}

constexpr std::array<std::string_view, 12> CANCEL_VERBS{"annule",  "annuler", "arrête",  "arrete",  "arrêter", "stoppe",
                                                        "supprime", "supprimer", "efface", "enlève", "retire", "coupe"};
constexpr std::array<std::string_view, 7> START_VERBS{"mets", "met", "crée", "cree", "démarre", "demarre", "lance"};
constexpr std::array<std::string_view, 3> NAME_MARKS{"appelé", "nommé", "intitulé"};
// "mets le minuteur en pause", "pause le minuteur", "suspends le minuteur pâtes"; "reprends le
// minuteur". "Pause" elsewhere may be a name: "minuteur 10 minutes appelé pause café".
constexpr std::array<std::string_view, 3> SUSPEND_WORDS{"suspends", "suspend", "suspendre"};
constexpr std::array<std::string_view, 5> RESUME_WORDS{"reprends", "reprendre", "reprend", "relance", "continue"};

template <std::size_t N>
bool has_any_word(const Words& words, const std::array<std::string_view, N>& table) {
  return std::ranges::any_of(words, [&table](const std::string& word) { return std::ranges::find(table, word) != table.end(); });
}

// Where the timer word ends, or npos.
std::size_t after_timer_word(const Words& words, bool loose) {
  // Scans from the left, so the first timer word found decides where the name and the duration are
  // looked for; the index returned is the word just after it.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "minuteur" || word == "minuteurs" || word == "minuterie" || word == "minuteries") return i + 1;
    if (loose && (word == "timer" || word == "timers" || word == "chrono" || word == "chronomètre")) return i + 1;
    // "compte à rebours" spans three words, with or without the accent on "à", so the search
    // resumes three words on.
    if (word == "compte" && i + 2 < words.size() && (words[i + 1] == "à" || words[i + 1] == "a") &&
        words[i + 2] == "rebours")
      return i + 3;
    // Only the forgiving reading accepts a lone "rebours".
    if (loose && word == "rebours") return i + 1;
  }
  // npos tells read_request that no timer word was seen, and only the time-left question is still
  // tried.
  return std::string::npos;
}

// Matches on the rejoined text, so phrases like "combien de temps reste-t-il" are caught even with
// no timer word in the sentence.
bool is_time_left_question(const std::string& text) {
  return contains(text, "combien de temps reste") || contains(text, "reste combien de temps") ||
         contains(text, "temps restant");
}

// Readings are tried in a fixed order: pause or resume, then cancel, list, status and finally
// start; the first that matches wins.
TimerRequest read_request(std::string_view lowered, bool loose) {
  const Words words = duration_words(lowered);
  const std::string text = joined_words(words, 0, words.size());
  const std::size_t after = after_timer_word(words, loose);
  if (after == std::string::npos) {
    // With no timer word, only a time-left question counts, as a status with no name and no
    // duration, which the status case answers for every timer.
    if (is_time_left_question(text)) return TimerRequest{TimerIntent::status};
    return {};
  }
  const bool named = has_any_word(words, NAME_MARKS);
  // words.front() is safe here: a timer word was found, so the list is not empty.
  const bool asks_pause = words.front() == "pause" || contains(text, "en pause") || has_any_word(words, SUSPEND_WORDS);
  // A name mark turns off both pause and resume: "minuteur 10 minutes appelé pause café" has its
  // duration before the mark, so the name runs from after the mark to the end, "pause café", and
  // the sentence starts a timer.
  const bool pause = !named && asks_pause;
  // Pause wins over resume when both kinds of word appear.
  const bool resume = !named && !pause && has_any_word(words, RESUME_WORDS);
  if (pause || resume) {
    // The timer named is what is left once the verbs and "en pause" are set aside.
    Words rest;
    // Only "en", "pause" and the suspend verbs are dropped after the timer word: "mets le minuteur
    // pâtes en pause" leaves ["pâtes"], which becomes the name.
    for (std::size_t i = after; i < words.size(); ++i)
      if (words[i] != "en" && words[i] != "pause" && std::ranges::find(SUSPEND_WORDS, words[i]) == SUSPEND_WORDS.end())
        rest.push_back(words[i]);
    // A duration among the remaining words picks the timer by its length, and the name is then
    // only the words before it.
    const auto length = find_duration(rest, 0);
    const std::string name = name_between(rest, 0, length ? length->first : rest.size());
    return TimerRequest{pause ? TimerIntent::pause : TimerIntent::resume, length ? length->length : seconds{}, name};
  }
  // Cancel is read before list and status, so "annule tous les minuteurs" becomes cancel_all
  // instead of a list because of "les minuteurs".
  const bool cancel = has_any_word(words, CANCEL_VERBS);
  // The duration is looked for only after the timer word.
  const auto found = find_duration(words, after);
  // The name is what is left after the timer word, the duration and the verbs are set aside.
  std::string name;
  const auto mark = std::ranges::find_if(words, [](const std::string& word) {
    return std::ranges::find(NAME_MARKS, word) != NAME_MARKS.end();
  });
  if (mark != words.end()) {
    const auto at = static_cast<std::size_t>(mark - words.begin());
    // With a mark, the name stops at the duration only when the duration comes after the mark;
    // otherwise it runs to the end of the sentence.
    name = name_between(words, at + 1, found && found->first > at ? found->first : words.size());
  } else {
    name = name_between(words, after, found ? found->first : words.size());
    // "minuteur de 10 minutes pour les pâtes": between the timer word and the duration only "de"
    // is left, which is trimmed to nothing, so the name is taken after the duration, "pour les
    // pâtes", trimmed to "pâtes".
    if (name.empty() && found) name = name_between(words, found->end, words.size());
  }
  const seconds length = found ? found->length : seconds{};
  if (cancel) {
    // "tous" or "toutes" anywhere in a cancel sentence drops the name and duration and cancels
    // every timer.
    if (has_word(words, "tous") || has_word(words, "toutes")) return TimerRequest{TimerIntent::cancel_all};
    return TimerRequest{TimerIntent::cancel, length, name};
  }
  if (has_word(words, "liste") || has_word(words, "lister") || has_word(words, "quels") || has_word(words, "mes") ||
      (words.size() <= 3 && (words.back() == "minuteurs" || words.back() == "minuteries")))
    return TimerRequest{TimerIntent::list};
  // "en est" catches "où en est le minuteur".
  if (is_time_left_question(text) || has_word(words, "combien") || has_word(words, "reste") || contains(text, "en est"))
    return TimerRequest{TimerIntent::status, length, name};
  // A start needs a duration; a timer word on its own reads as no request at all.
  if (found) {
    // The verb that started the sentence is no part of the name: "lance un minuteur".
    if (std::ranges::find(START_VERBS, name) != START_VERBS.end()) name.clear();
    return TimerRequest{TimerIntent::start, length, name};
  }
  return {};
}

// Starts in lower case: callers either put "Le " in front or capitalise the first letter
// themselves.
std::string timer_title(const ScheduledItem& timer) {
  // The name is the user's own text: it is shown, never obeyed by the terminal.
  return "minuteur" + (timer.name.empty() ? "" : " " + printable_text(timer.name)) + " (" +
         format_duration(timer.duration) + ")";
}

// A paused item keeps its remaining time here, while its due time is pushed to the far future.
bool is_paused(const ScheduledItem& item) { return item.paused_left.has_value(); }

// `paused`: only the paused timers (to resume), or only the running ones (to pause); any when unset.
std::vector<ScheduledItem>::iterator find_timer(Session& session, const TimerRequest& request,
                                               std::optional<bool> paused = std::nullopt) {
  // Walks backwards so that, of several matching timers, the one added last is chosen.
  auto& items = session.scheduled;
  // The latest one matching what was said.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!is_timer(*it)) continue;
    if (paused && is_paused(*it) != *paused) continue;
    if (!request.name.empty() && it->name != request.name) continue;
    // An empty name or a zero duration in the request matches any timer.
    if (request.duration != seconds{} && it->duration != request.duration) continue;
    // A reverse iterator's base points one past its element, so prev gives the forward iterator to
    // the same item.
    return std::prev(it.base());
  }
  return items.end();
}

void answer(Session& session, std::string_view text, bool spoken) {
  // Always shown; spoken only when asked, which in this file is the start confirmation alone.
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, " " + std::string(text)));
  if (spoken) speak(session, text);
}

std::string time_left(const Session& session, const ScheduledItem& item) {
  // Rounded up to whole seconds, so 0.2 s left shows as 1 s; an overdue timer shows zero and never
  // a negative time.
  const auto left = std::chrono::ceil<seconds>(item.paused_left ? *item.paused_left : item.due - session.services.steady_now());
  return format_duration(std::max(left, seconds{}));
}

void pause_or_resume(Session& session, const TimerRequest& request) {
  const bool pausing = request.intent == TimerIntent::pause;
  // Tells apart having no timer at all from having none in the wanted state.
  if (std::ranges::none_of(session.scheduled, is_timer)) {
    answer(session, "Aucun minuteur en cours.", false);
    return;
  }
  // Pausing looks only among running timers, resuming only among paused ones.
  const auto found = find_timer(session, request, !pausing);
  if (found == session.scheduled.end()) {
    // A request naming a timer gets "not found"; one naming nothing means every timer is already
    // in the wanted state.
    const bool named = !request.name.empty() || request.duration != seconds{};
    answer(session,
           named ? "Je ne trouve pas ce minuteur." : pausing ? "Tous les minuteurs sont déjà en pause."
                                                             : "Aucun minuteur n'est en pause.",
           false);
    return;
  }
  const auto now = session.services.steady_now();
  if (pausing) {
    // The remainder is taken before due is overwritten; the maximum due keeps take_due_item from
    // choosing this timer while others are waiting, and next_due_time skips it.
    found->paused_left = found->due - now;
    found->due = std::chrono::steady_clock::time_point::max();
    answer(session, "Le " + timer_title(*found) + " est en pause : il reste " + time_left(session, *found) + ".", false);
    return;
  }
  // The new due time is now plus the frozen remainder, so time spent paused does not count.
  found->due = now + *found->paused_left;
  found->paused_left.reset();
  answer(session, "Le " + timer_title(*found) + " reprend : il reste " + time_left(session, *found) + ".", false);
}

TimerRequest request_in_session(const Session& session, bool loose) {
  TimerRequest request = loose ? read_forgiving_timer_request(session.lowered_line)
                               : read_timer_request(session.lowered_line);
  // The bare "annule" rule applies only when the schedule holds something other than a reminder.
  if (request.intent == TimerIntent::none && std::ranges::any_of(session.scheduled, std::not_fn(is_reminder))) {
    // "annule" alone takes back the latest timer or delayed command.
    std::string text = trim_white_space(session.lowered_line);
    while (!text.empty() && (text.back() == '!' || text.back() == '.')) text.pop_back();
    // Only the intent is set: with no name or duration, the cancel case falls back to the latest
    // item.
    if (text == "annule" || text == "annuler") request.intent = TimerIntent::cancel;
  }
  return request;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_request(Session& session, bool loose) {
  const TimerRequest request = request_in_session(session, loose);
  auto& items = session.scheduled;
  // Taken before any change to the schedule; later messages use it to tell "not found" from "no
  // timer".
  const bool any_timer = std::ranges::any_of(items, is_timer);
  switch (request.intent) {
    case TimerIntent::start: {
      // A zero or negative length starts nothing, and the line is marked as failed.
      if (request.duration <= seconds{}) {
        session.line_failed = true;
        answer(session, "Un minuteur doit durer au moins une seconde.", false);
        break;
      }
      // The fourth field, the command line, stays empty; the cancel case treats an item with an
      // empty line as a timer and any other item as a delayed command.
      ScheduledItem timer{session.services.steady_now() + request.duration, request.duration, request.name, {}};
      // The confirmation is built before the push_back, which moves the timer away.
      answer(session,
             "C'est parti : minuteur" + (timer.name.empty() ? "" : " " + printable_text(timer.name)) + " de " +
                 format_duration(timer.duration) + ".",
             true);
      items.push_back(std::move(timer));
      break;
    }
    case TimerIntent::status:
    case TimerIntent::list: {
      if (!any_timer) {
        answer(session, "Aucun minuteur en cours.", false);
        break;
      }
      // A specific timer is looked up only when the request names one; otherwise every timer is
      // listed.
      const auto one = request.name.empty() && request.duration == seconds{} ? items.end() : find_timer(session, request);
      if ((!request.name.empty() || request.duration != seconds{}) && one == items.end()) {
        answer(session, "Je ne trouve pas ce minuteur.", false);
        break;
      }
      for (const ScheduledItem& item : items) {
        // Compared by address, so only the timer that was found is printed.
        if (!is_timer(item) || (one != items.end() && &item != &*one)) continue;
        std::string title = timer_title(item);
        // Replaces the lower-case 'm' of "minuteur" that timer_title always starts with.
        title[0] = 'M';
        answer(session, title + (is_paused(item) ? " : en pause, il reste " : " : il reste ") + time_left(session, item) + ".",
               false);
      }
      break;
    }
    case TimerIntent::cancel: {
      // "annule" alone takes back the latest timer or delayed command; reminders have their own
      // sentences.
      const auto latest = std::ranges::find_if(items.rbegin(), items.rend(), std::not_fn(is_reminder));
      if (latest == items.rend()) {
        answer(session, "Aucun minuteur en cours.", false);
        break;
      }
      // Without any timer word stem in the line, the cancel takes the most recent non-reminder
      // item, whether a timer or a delayed command; with one, the request's name and duration
      // choose the timer.
      const bool bare = !contains(session.lowered_line, "minut") && !contains(session.lowered_line, "rebours") &&
                        !contains(session.lowered_line, "timer") && !contains(session.lowered_line, "chrono");
      const auto found = bare ? std::prev(latest.base()) : find_timer(session, request);
      if (found == items.end()) {
        answer(session, any_timer ? "Je ne trouve pas ce minuteur." : "Aucun minuteur en cours.", false);
        break;
      }
      // The message is built before the erase, which invalidates the iterator.
      const std::string what = found->line.empty() ? "Le " + timer_title(*found) + " est annulé."
                                                   : "La commande « " + printable_text(found->line) + " » est annulée.";
      items.erase(found);
      answer(session, what, false);
      break;
    }
    case TimerIntent::cancel_all: {
      // Only timers are removed; delayed commands and reminders stay scheduled.
      std::erase_if(items, is_timer);
      answer(session, any_timer ? "Tous les minuteurs sont annulés." : "Aucun minuteur en cours.", false);
      break;
    }
    case TimerIntent::pause:
    case TimerIntent::resume:
      pause_or_resume(session, request);
      break;
    case TimerIntent::none:
      break;
  }
  // Every case ends the turn normally, refusals included; failures show only through line_failed.
  co_return Turn::next;
}

}  // namespace

TimerRequest read_timer_request(std::string_view lowered) { return read_request(lowered, false); }
TimerRequest read_forgiving_timer_request(std::string_view lowered) {
  return read_request(lowered, true);
}

std::optional<DelayedRequest> read_delayed_request(std::string_view line) {
  // The words keep their case: they are lowered only for matching, so the delayed command is kept
  // as it was typed.
  const std::vector<std::string> words = split_white_space(line);
  // Fewer than three words cannot hold "dans", a duration and a command.
  if (words.size() < 3) return std::nullopt;
  auto lowered = [&words](std::size_t i) { return to_lower(words[i]); };
  auto original = [&words](std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t i = first; i < end; ++i) text += (text.empty() ? "" : " ") + words[i];
    return text;
  };
  auto lowered_span = [&](std::size_t first, std::size_t end) { return to_lower(original(first, end)); };
  // "dans 5 minutes lance firefox": the longest duration after "dans" that leaves a line.
  if (lowered(0) == "dans") {
    // The longest span after "dans" that parses as a duration wins, and at least one word is
    // always left over for the command.
    for (std::size_t end = words.size() - 1; end > 1; --end) {
      if (const auto delay = parse_duration(lowered_span(1, end)))
        return DelayedRequest{*delay, original(end, words.size())};
    }
  }
  // "lance firefox dans 5 minutes"; but "quel temps fera-t-il dans 2 heures" asks about then,
  // and stays the weather's.
  for (std::size_t at = words.size() - 2; at >= 1; --at) {
    // Only the rightmost "dans" from the second word onward is tried, and it always has at least
    // one word after it; the loop stops there whether or not a duration follows.
    if (lowered(at) != "dans") continue;
    // "fera" before the delay marks a question about that future time, which is left to the
    // weather.
    if (contains(lowered_span(0, at), "fera")) break;
    if (const auto delay = parse_duration(lowered_span(at + 1, words.size()))) return DelayedRequest{*delay, original(0, at)};
    break;
  }
  return std::nullopt;
}

std::optional<ScheduledItem> take_due_item(Session& session) {
  auto& items = session.scheduled;
  const auto earliest = std::ranges::min_element(items, {}, &ScheduledItem::due);
  // Only one item is taken per call, and only once its due time has passed on the steady clock.
  if (earliest == items.end() || earliest->due > session.services.steady_now()) return std::nullopt;
  // Moved out before the erase, which would otherwise destroy it.
  ScheduledItem item = std::move(*earliest);
  items.erase(earliest);
  return item;
}

std::optional<std::chrono::steady_clock::time_point> next_due_time(const Session& session) {
  // A paused timer never comes due: a one-shot run does not wait for it.
  std::optional<std::chrono::steady_clock::time_point> earliest;
  for (const ScheduledItem& item : session.scheduled)
    if (!is_paused(item) && (!earliest || item.due < *earliest)) earliest = item.due;
  return earliest;
}

void announce_timer_end(Session& session, const ScheduledItem& timer) {
  session.services.out << "\n "
                       << paint(session.services.colour, palette::DONE, "⏰ Le " + timer_title(timer) + " est terminé !")
                       << '\a' << '\n';
  // The spoken form leaves out the duration that the written line shows.
  speak(session, "Le minuteur" + (timer.name.empty() ? "" : " " + timer.name) + " est terminé !");
  session.services.out.flush();
}

// Both checks run the full reading, including the bare "annule" rule; the run functions read the
// line again from the start.
bool is_timer_request(const Session& session) { return request_in_session(session, false).intent != TimerIntent::none; }
bool holds_forgiving_timer(const Session& session) { return request_in_session(session, true).intent != TimerIntent::none; }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_timer_request(Session& session) { return run_request(session, false); }
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_timer_request(Session& session) { return run_request(session, true); }

}  // namespace orvane
