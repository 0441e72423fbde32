// Timers: French durations, the sentences that start, ask about and cancel timers, and the
// delayed commands that share their schedule.
#include "tools/timer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>
#include <utility>

#include "session/palette.hpp"
#include "session/speak.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

using std::chrono::seconds;
using Words = std::vector<std::string>;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Lower-cased words with the punctuation that does not matter set aside: hyphens and
// apostrophes split words ("demi-heure", "d'heure" → "de heure"), and digits part from letters
// ("10min", "1h30").
Words words_of(std::string_view lowered) {
  std::string text = replace_all(lowered, "’", "'");
  for (char& c : text) {
    if (c == '-' || c == ',' || c == '?' || c == '!' || c == ';' || c == ':' || c == '.') c = ' ';
  }
  Words words;
  for (std::string word : split_white_space(text)) {
    for (const std::string_view elided : {std::string_view("d'"), std::string_view("l'"), std::string_view("qu'")}) {
      if (word.starts_with(elided) && word.size() > elided.size()) {
        words.emplace_back(elided == "d'" ? "de" : elided == "l'" ? "le" : "que");
        word.erase(0, elided.size());
        break;
      }
    }
    if (word.ends_with('\'')) word.pop_back();
    std::size_t start = 0;
    for (std::size_t i = 1; i <= word.size(); ++i) {
      if (i == word.size() || is_digit(word[i]) != is_digit(word[i - 1])) {
        words.push_back(word.substr(start, i - start));
        start = i;
      }
    }
  }
  return words;
}

std::string joined(const Words& words, std::size_t first, std::size_t end) {
  std::string text;
  for (std::size_t i = first; i < end && i < words.size(); ++i) {
    if (!text.empty()) text += ' ';
    text += words[i];
  }
  return text;
}

constexpr std::array<std::pair<std::string_view, long long>, 23> NUMBER_WORDS{{
    {"un", 1},       {"une", 1},      {"deux", 2},     {"trois", 3},     {"quatre", 4},     {"cinq", 5},
    {"six", 6},      {"sept", 7},     {"huit", 8},     {"neuf", 9},      {"dix", 10},       {"onze", 11},
    {"douze", 12},   {"treize", 13},  {"quatorze", 14}, {"quinze", 15},  {"seize", 16},     {"vingt", 20},
    {"trente", 30},  {"quarante", 40}, {"cinquante", 50}, {"soixante", 60}, {"cent", 100},
}};

std::optional<long long> number_word(std::string_view word) {
  for (const auto& [name, value] : NUMBER_WORDS)
    if (name == word) return value;
  return std::nullopt;
}

struct Read {
  long long value = 0;
  std::size_t next = 0;
};

// A number in digits, or in words up to "soixante-neuf": "vingt cinq", "vingt et un", "dix sept".
std::optional<Read> read_number(const Words& words, std::size_t at) {
  if (at >= words.size()) return std::nullopt;
  const std::string& word = words[at];
  if (!word.empty() && is_digit(word[0])) {
    if (word.size() > 6) return std::nullopt;
    long long value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return Read{value, at + 1};
  }
  const auto value = number_word(word);
  if (!value) return std::nullopt;
  if ((*value == 10 || (*value >= 20 && *value <= 60)) && at + 1 < words.size()) {
    const std::size_t next = at + 1;
    if (*value >= 20 && words[next] == "et" && next + 1 < words.size() &&
        (words[next + 1] == "un" || words[next + 1] == "une"))
      return Read{*value + 1, next + 2};
    if (const auto unit = number_word(words[next]); unit && *unit < 10 && words[next] != "un" && words[next] != "une")
      return Read{*value + *unit, next + 1};
  }
  return Read{*value, at + 1};
}

std::optional<long long> unit_seconds(const Words& words, std::size_t at) {
  if (at >= words.size()) return std::nullopt;
  const std::string& word = words[at];
  if (word == "h" || word == "heure" || word == "heures") return 3600;
  if (word == "min" || word == "mins" || word == "mn" || word == "minute" || word == "minutes") return 60;
  if (word == "s" || word == "sec" || word == "secs" || word == "seconde" || word == "secondes") return 1;
  return std::nullopt;
}

// One part of a duration: "5 minutes", "une demi-heure", "trois quarts d'heure".
std::optional<Read> read_part(const Words& words, std::size_t at) {
  auto word_is = [&words](std::size_t i, std::string_view expected) { return i < words.size() && words[i] == expected; };
  std::size_t i = at;
  if (word_is(i, "une") || word_is(i, "un")) {
    if (word_is(i + 1, "demi") || word_is(i + 1, "quart")) ++i;
  }
  if (word_is(i, "demi") && word_is(i + 1, "heure")) return Read{1800, i + 2};
  if (word_is(i, "quart") && word_is(i + 1, "de") && word_is(i + 2, "heure")) return Read{900, i + 3};
  const auto count = read_number(words, at);
  if (!count) return std::nullopt;
  if (word_is(count->next, "quarts") && word_is(count->next + 1, "de") && word_is(count->next + 2, "heure"))
    return Read{count->value * 900, count->next + 3};
  const auto unit = unit_seconds(words, count->next);
  if (!unit) return std::nullopt;
  return Read{count->value * *unit, count->next + 1};
}

struct FoundDuration {
  seconds length{};
  std::size_t first = 0;
  std::size_t end = 0;
};

// The first duration from `from` on, with every part that follows it.
std::optional<FoundDuration> find_duration(const Words& words, std::size_t from) {
  for (std::size_t first = from; first < words.size(); ++first) {
    auto part = read_part(words, first);
    if (!part) continue;
    long long total = part->value;
    long long last_unit = unit_seconds(words, part->next - 1).value_or(3600);
    std::size_t end = part->next;
    while (end < words.size()) {
      const std::size_t after_and = words[end] == "et" ? end + 1 : end;
      if (auto next = read_part(words, after_and)) {
        total += next->value;
        last_unit = unit_seconds(words, next->next - 1).value_or(last_unit);
        end = next->next;
        continue;
      }
      if (last_unit == 3600 && after_and < words.size() && after_and > end &&
          (words[after_and] == "demie" || words[after_and] == "demi" || words[after_and] == "quart")) {
        total += words[after_and] == "quart" ? 900 : 1800;
        end = after_and + 1;
        continue;
      }
      // "1 h 30", "2 minutes 30": a bare number counts in the next smaller unit.
      if (last_unit > 1 && after_and == end) {
        if (const auto bare = read_number(words, end); bare && !unit_seconds(words, bare->next) && bare->value < 60) {
          total += bare->value * (last_unit / 60);
          last_unit /= 60;
          end = bare->next;
          continue;
        }
      }
      break;
    }
    return FoundDuration{seconds(total), first, end};
  }
  return std::nullopt;
}

bool has_word(const Words& words, std::string_view word) { return std::ranges::find(words, word) != words.end(); }

constexpr std::array<std::string_view, 20> FILLERS{
    "de", "du", "des", "pour", "sur", "au", "a", "à", "le", "la", "les", "l", "un", "une", "mon", "ma", "mes", "ton", "appelé", "nommé",
};
bool is_filler(std::string_view word) { return std::ranges::find(FILLERS, word) != FILLERS.end(); }

// The words between `first` and `end`, without the small words around them.
std::string name_between(const Words& words, std::size_t first, std::size_t end) {
  while (first < end && is_filler(words[first])) ++first;
  while (end > first && is_filler(words[end - 1])) --end;
  return joined(words, first, end);
}

constexpr std::array<std::string_view, 12> CANCEL_VERBS{"annule",  "annuler", "arrête",  "arrete",  "arrêter", "stoppe",
                                                        "supprime", "supprimer", "efface", "enlève", "retire", "coupe"};
constexpr std::array<std::string_view, 7> START_VERBS{"mets", "met", "crée", "cree", "démarre", "demarre", "lance"};
constexpr std::array<std::string_view, 3> NAME_MARKS{"appelé", "nommé", "intitulé"};

// Where the timer word ends, or npos.
std::size_t after_timer_word(const Words& words, bool loose) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "minuteur" || word == "minuteurs" || word == "minuterie" || word == "minuteries") return i + 1;
    if (loose && (word == "timer" || word == "timers" || word == "chrono" || word == "chronomètre")) return i + 1;
    if (word == "compte" && i + 2 < words.size() && (words[i + 1] == "à" || words[i + 1] == "a") &&
        words[i + 2] == "rebours")
      return i + 3;
    if (loose && word == "rebours") return i + 1;
  }
  return std::string::npos;
}

bool is_time_left_question(const std::string& text) {
  return contains(text, "combien de temps reste") || contains(text, "reste combien de temps") ||
         contains(text, "temps restant");
}

TimerRequest read_request(std::string_view lowered, bool loose) {
  const Words words = words_of(lowered);
  const std::string text = joined(words, 0, words.size());
  const std::size_t after = after_timer_word(words, loose);
  if (after == std::string::npos) {
    if (is_time_left_question(text)) return TimerRequest{TimerIntent::status};
    return {};
  }
  const bool cancel = std::ranges::any_of(words, [](const std::string& word) {
    return std::ranges::find(CANCEL_VERBS, word) != CANCEL_VERBS.end();
  });
  const auto found = find_duration(words, after);
  // The name is what is left after the timer word, the duration and the verbs are set aside.
  std::string name;
  const auto mark = std::ranges::find_if(words, [](const std::string& word) {
    return std::ranges::find(NAME_MARKS, word) != NAME_MARKS.end();
  });
  if (mark != words.end()) {
    const auto at = static_cast<std::size_t>(mark - words.begin());
    name = name_between(words, at + 1, found && found->first > at ? found->first : words.size());
  } else {
    name = name_between(words, after, found ? found->first : words.size());
    if (name.empty() && found) name = name_between(words, found->end, words.size());
  }
  const seconds length = found ? found->length : seconds{};
  if (cancel) {
    if (has_word(words, "tous") || has_word(words, "toutes")) return TimerRequest{TimerIntent::cancel_all};
    return TimerRequest{TimerIntent::cancel, length, name};
  }
  if (has_word(words, "liste") || has_word(words, "lister") || has_word(words, "quels") || has_word(words, "mes") ||
      (words.size() <= 3 && (words.back() == "minuteurs" || words.back() == "minuteries")))
    return TimerRequest{TimerIntent::list};
  if (is_time_left_question(text) || has_word(words, "combien") || has_word(words, "reste") || contains(text, "en est"))
    return TimerRequest{TimerIntent::status, length, name};
  if (found) {
    // The verb that started the sentence is no part of the name: "lance un minuteur".
    if (std::ranges::find(START_VERBS, name) != START_VERBS.end()) name.clear();
    return TimerRequest{TimerIntent::start, length, name};
  }
  return {};
}

std::string timer_title(const ScheduledItem& timer) {
  return "minuteur" + (timer.name.empty() ? "" : " " + timer.name) + " (" + format_duration(timer.duration) + ")";
}

std::vector<ScheduledItem>::iterator find_timer(Session& session, const TimerRequest& request) {
  auto& items = session.scheduled;
  // The latest one matching what was said.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->line.empty()) continue;
    if (!request.name.empty() && it->name != request.name) continue;
    if (request.duration != seconds{} && it->duration != request.duration) continue;
    return std::prev(it.base());
  }
  return items.end();
}

void answer(Session& session, std::string_view text, bool spoken) {
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, " " + std::string(text)));
  if (spoken) speak(session, text);
}

std::string time_left(const Session& session, const ScheduledItem& item) {
  const auto left = std::chrono::ceil<seconds>(item.due - session.services.steady_now());
  return format_duration(std::max(left, seconds{}));
}

TimerRequest request_in_session(const Session& session, bool loose) {
  TimerRequest request = loose ? read_forgiving_timer_request(session.lowered_line)
                               : read_timer_request(session.lowered_line);
  if (request.intent == TimerIntent::none && !session.scheduled.empty()) {
    // "annule" alone takes back the latest timer or delayed command.
    std::string text = trim_white_space(session.lowered_line);
    while (!text.empty() && (text.back() == '!' || text.back() == '.')) text.pop_back();
    if (text == "annule" || text == "annuler") request.intent = TimerIntent::cancel;
  }
  return request;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_request(Session& session, bool loose) {
  const TimerRequest request = request_in_session(session, loose);
  auto& items = session.scheduled;
  const bool any_timer = std::ranges::any_of(items, [](const ScheduledItem& item) { return item.line.empty(); });
  switch (request.intent) {
    case TimerIntent::start: {
      if (request.duration <= seconds{}) {
        session.line_failed = true;
        answer(session, "Un minuteur doit durer au moins une seconde.", false);
        break;
      }
      ScheduledItem timer{session.services.steady_now() + request.duration, request.duration, request.name, {}};
      answer(session,
             "C'est parti : minuteur" + (timer.name.empty() ? "" : " " + timer.name) + " de " +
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
      const auto one = request.name.empty() && request.duration == seconds{} ? items.end() : find_timer(session, request);
      if ((!request.name.empty() || request.duration != seconds{}) && one == items.end()) {
        answer(session, "Je ne trouve pas ce minuteur.", false);
        break;
      }
      for (const ScheduledItem& item : items) {
        if (!item.line.empty() || (one != items.end() && &item != &*one)) continue;
        std::string title = timer_title(item);
        title[0] = 'M';
        answer(session, title + " : il reste " + time_left(session, item) + ".", false);
      }
      break;
    }
    case TimerIntent::cancel: {
      if (items.empty()) {
        answer(session, "Aucun minuteur en cours.", false);
        break;
      }
      // "annule" alone takes back the latest item of either kind.
      const bool bare = !contains(session.lowered_line, "minut") && !contains(session.lowered_line, "rebours") &&
                        !contains(session.lowered_line, "timer") && !contains(session.lowered_line, "chrono");
      const auto found = bare ? std::prev(items.end()) : find_timer(session, request);
      if (found == items.end()) {
        answer(session, any_timer ? "Je ne trouve pas ce minuteur." : "Aucun minuteur en cours.", false);
        break;
      }
      const std::string what = found->line.empty() ? "Le " + timer_title(*found) + " est annulé."
                                                   : "La commande « " + found->line + " » est annulée.";
      items.erase(found);
      answer(session, what, false);
      break;
    }
    case TimerIntent::cancel_all: {
      std::erase_if(items, [](const ScheduledItem& item) { return item.line.empty(); });
      answer(session, any_timer ? "Tous les minuteurs sont annulés." : "Aucun minuteur en cours.", false);
      break;
    }
    case TimerIntent::none:
      break;
  }
  co_return Turn::next;
}

}  // namespace

std::optional<seconds> parse_duration(std::string_view text) {
  const Words words = words_of(to_lower(text));
  const auto found = find_duration(words, 0);
  if (!found || found->first != 0 || found->end != words.size()) return std::nullopt;
  return found->length;
}

std::string format_duration(seconds duration) {
  const long long total = duration.count();
  const long long hours = total / 3600;
  const long long minutes = total % 3600 / 60;
  const long long rest = total % 60;
  std::string text;
  auto add = [&text](long long value, std::string_view unit) {
    if (!text.empty()) text += ' ';
    text += std::to_string(value) + " " + std::string(unit);
  };
  if (hours > 0) add(hours, "h");
  if (minutes > 0) add(minutes, "min");
  if (rest > 0 || text.empty()) add(rest, "s");
  return text;
}

TimerRequest read_timer_request(std::string_view lowered) { return read_request(lowered, false); }
TimerRequest read_forgiving_timer_request(std::string_view lowered) {
  return read_request(lowered, true);
}

std::optional<DelayedRequest> read_delayed_request(std::string_view line) {
  const std::vector<std::string> words = split_white_space(line);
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
    for (std::size_t end = words.size() - 1; end > 1; --end) {
      if (const auto delay = parse_duration(lowered_span(1, end)))
        return DelayedRequest{*delay, original(end, words.size())};
    }
  }
  // "lance firefox dans 5 minutes"; but "quel temps fera-t-il dans 2 heures" asks about then,
  // and stays the weather's.
  for (std::size_t at = words.size() - 2; at >= 1; --at) {
    if (lowered(at) != "dans") continue;
    if (contains(lowered_span(0, at), "fera")) break;
    if (const auto delay = parse_duration(lowered_span(at + 1, words.size()))) return DelayedRequest{*delay, original(0, at)};
    break;
  }
  return std::nullopt;
}

std::optional<ScheduledItem> take_due_item(Session& session) {
  auto& items = session.scheduled;
  const auto earliest = std::ranges::min_element(items, {}, &ScheduledItem::due);
  if (earliest == items.end() || earliest->due > session.services.steady_now()) return std::nullopt;
  ScheduledItem item = std::move(*earliest);
  items.erase(earliest);
  return item;
}

std::optional<std::chrono::steady_clock::time_point> next_due_time(const Session& session) {
  const auto earliest = std::ranges::min_element(session.scheduled, {}, &ScheduledItem::due);
  if (earliest == session.scheduled.end()) return std::nullopt;
  return earliest->due;
}

void announce_timer_end(Session& session, const ScheduledItem& timer) {
  session.services.out << "\n "
                       << paint(session.services.colour, palette::DONE, "⏰ Le " + timer_title(timer) + " est terminé !")
                       << '\a' << '\n';
  speak(session, "Le minuteur" + (timer.name.empty() ? "" : " " + timer.name) + " est terminé !");
  session.services.out.flush();
}

bool is_timer_request(const Session& session) { return request_in_session(session, false).intent != TimerIntent::none; }
bool holds_forgiving_timer(const Session& session) { return request_in_session(session, true).intent != TimerIntent::none; }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_timer_request(Session& session) { return run_request(session, false); }
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_timer_request(Session& session) { return run_request(session, true); }

}  // namespace orvane
