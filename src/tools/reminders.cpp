// Reminders: the sentences that set, list and cancel them, their due moment in words, and
// their place in the session's schedule.
#include "tools/reminders.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include "session/dates.hpp"
#include "session/durations.hpp"
#include "session/palette.hpp"
#include "session/reminder_store.hpp"
#include "session/speak.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

using std::chrono::seconds;

struct Word {
  std::string text{};  // as typed, "’" written "'"
  std::string key{};   // lower-cased without the punctuation around it; without accents when loose
};
using Words = std::vector<Word>;

bool is_punctuation(char c) { return c == ',' || c == ';' || c == ':' || c == '?' || c == '!' || c == '.'; }

Words words_of_line(std::string_view line, bool loose) {
  std::string text = replace_all(trim_white_space(line), "’", "'");
  while (!text.empty() && (is_punctuation(text.back()) || text.back() == ' ')) text.pop_back();
  Words words;
  for (std::string& piece : split_white_space(text)) {
    std::string key = to_lower(piece);
    while (!key.empty() && is_punctuation(key.back())) key.pop_back();
    while (!key.empty() && is_punctuation(key.front())) key.erase(0, 1);
    if (key.empty()) continue;
    if (loose) key = normalize_text(key);
    words.push_back(Word{std::move(piece), std::move(key)});
  }
  return words;
}

std::string joined_keys(const Words& words, std::size_t first, std::size_t end) {
  std::string text;
  for (std::size_t i = first; i < end && i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i].key;
  return text;
}

std::string joined_texts(const Words& words, std::size_t first, std::size_t end) {
  std::string text;
  for (std::size_t i = first; i < end && i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i].text;
  return text;
}

template <std::size_t N>
bool is_one_of(std::string_view key, const std::array<std::string_view, N>& table) {
  return std::ranges::find(table, key) != table.end();
}

bool key_is(const Words& words, std::size_t at, std::string_view key) { return at < words.size() && words[at].key == key; }
bool is_at(const Words& words, std::size_t at) { return key_is(words, at, "à") || key_is(words, at, "a"); }

// The sentence's start: "rappelle-moi"; loosely also "rappelle moi", "rapelle-moi", "rappel".
constexpr std::array<std::string_view, 2> FIXED_STARTS{"rappelle-moi", "rappelez-moi"};
constexpr std::array<std::string_view, 5> LOOSE_STARTS{"rappelles-moi", "rapelle-moi", "rappele-moi", "rappeles-moi",
                                                      "rappel"};
constexpr std::array<std::string_view, 5> LOOSE_VERBS{"rappelle", "rappelles", "rapelle", "rappele", "rappelez"};

std::optional<std::size_t> after_start(const Words& words, bool loose) {
  if (words.empty()) return std::nullopt;
  const std::string& first = words[0].key;
  if (is_one_of(first, FIXED_STARTS)) return 1;
  if (!loose) return std::nullopt;
  if (is_one_of(first, LOOSE_STARTS)) return 1;
  if (is_one_of(first, LOOSE_VERBS) && key_is(words, 1, "moi")) return 2;
  return std::nullopt;
}

struct When {
  std::optional<seconds> delay{};
  std::optional<ClockTime> at{};
  bool tomorrow = false;
  std::size_t end = 0;
};

// "dans 20 minutes", "à 18 h 30", "demain à 9 h", "à 9 h demain", from `at` on.
std::optional<When> read_when(const Words& words, std::size_t at) {
  When when;
  std::size_t i = at;
  if (key_is(words, i, "demain")) {
    when.tomorrow = true;
    ++i;
  }
  if (!when.tomorrow && key_is(words, i, "dans")) {
    for (std::size_t end = std::min(words.size(), i + 9); end > i + 1; --end) {
      if (const auto delay = parse_duration(joined_keys(words, i + 1, end))) {
        when.delay = *delay;
        when.end = end;
        return when;
      }
    }
    return std::nullopt;
  }
  if (!is_at(words, i)) return std::nullopt;
  for (std::size_t end = std::min(words.size(), i + 6); end > i + 1; --end) {
    if (const auto clock = parse_clock_time(joined_keys(words, i + 1, end))) {
      when.at = *clock;
      when.end = end;
      if (!when.tomorrow && key_is(words, end, "demain")) {
        when.tomorrow = true;
        ++when.end;
      }
      return when;
    }
  }
  return std::nullopt;
}

ReminderRequest read_new_reminder(const Words& words, std::size_t start) {
  ReminderRequest request{.intent = ReminderIntent::unclear};
  std::size_t first = start;
  std::size_t end = words.size();
  std::optional<When> when = read_when(words, start);
  if (when) {
    first = when->end;
  } else {
    // The text first: "rappelle-moi d'appeler Paul à 18 h 30".
    for (std::size_t i = start + 1; i < words.size() && !when; ++i) {
      if (auto found = read_when(words, i); found && found->end == words.size()) {
        when = found;
        end = i;
      }
    }
  }
  if (!when) return request;
  if (first < end) {
    const std::string& key = words[first].key;
    const std::string& text = words[first].text;
    if (key == "de") {
      request.link = ReminderLink::de;
      ++first;
    } else if (key == "que") {
      request.link = ReminderLink::que;
      ++first;
    } else if (key.starts_with("d'") && key.size() > 2) {
      request.link = ReminderLink::de;
      request.text = text.substr(2);
    } else if (key.starts_with("qu'") && key.size() > 3) {
      request.link = ReminderLink::que;
      request.text = text.substr(3);
    }
    if (!request.text.empty()) ++first;
  }
  const std::string rest = joined_texts(words, first, end);
  request.text += (request.text.empty() || rest.empty() ? "" : " ") + rest;
  if (request.text.empty()) return request;
  request.intent = ReminderIntent::add;
  request.delay = when->delay;
  request.at = when->at;
  request.tomorrow = when->tomorrow;
  return request;
}

constexpr std::array<std::string_view, 10> LIST_SENTENCES{
    "mes rappels",         "liste des rappels",  "liste de mes rappels", "liste mes rappels",  "quels sont mes rappels",
    "affiche mes rappels", "affiche les rappels", "montre mes rappels",  "montre-moi mes rappels", "voir mes rappels",
};
constexpr std::array<std::string_view, 6> CANCEL_VERBS{"annule", "supprime", "efface", "retire", "enlève", "oublie"};
constexpr std::array<std::string_view, 12> LOOSE_CANCEL_VERBS{"annuler", "supprimer", "effacer", "retirer", "enleve",
                                                              "enlever", "oublier",   "arrete",  "arreter", "stoppe",
                                                              "annules", "supprimes"};
constexpr std::array<std::string_view, 9> LOOSE_LIST_WORDS{"liste", "lister", "mes",  "quels", "quel",
                                                           "affiche", "montre", "voir", "vois"};
constexpr std::array<std::string_view, 6> ARTICLES{"le", "mon", "ce", "les", "mes", "la"};
constexpr std::array<std::string_view, 7> QUERY_FILLERS{"de", "du", "pour", "qui", "sur", "à", "a"};

ReminderRequest read_cancel(const Words& words, bool loose) {
  const std::string& verb = words[0].key;
  if (!is_one_of(verb, CANCEL_VERBS) && !(loose && is_one_of(verb, LOOSE_CANCEL_VERBS))) return {};
  const std::string plain = joined_keys(words, 1, words.size());
  if (plain == "tous les rappels" || plain == "tous mes rappels") return ReminderRequest{ReminderIntent::cancel_all};
  std::size_t at = 1;
  if (at < words.size() && is_one_of(words[at].key, ARTICLES)) ++at;
  else if (!loose) return {};
  if (!key_is(words, at, "rappel") && !(loose && key_is(words, at, "rappels"))) return {};
  if (loose && (std::ranges::any_of(words, [](const Word& word) { return word.key == "tous" || word.key == "toutes"; }) ||
                key_is(words, at, "rappels")))
    return ReminderRequest{ReminderIntent::cancel_all};
  ++at;
  ReminderRequest request{ReminderIntent::cancel};
  if (at < words.size() && words[at].key.starts_with("d'")) {
    request.text = words[at].text.substr(2);
    ++at;
  } else {
    while (at < words.size() && is_one_of(words[at].key, QUERY_FILLERS)) ++at;
  }
  const std::string rest = joined_texts(words, at, words.size());
  request.text += (request.text.empty() || rest.empty() ? "" : " ") + rest;
  return request;
}

ReminderRequest read_request(std::string_view line, bool loose) {
  const Words words = words_of_line(line, loose);
  if (words.empty()) return {};
  const std::string plain = joined_keys(words, 0, words.size());
  if (is_one_of(plain, LIST_SENTENCES)) return ReminderRequest{ReminderIntent::list};
  if (const ReminderRequest cancel = read_cancel(words, loose); cancel.intent != ReminderIntent::none) return cancel;
  if (const auto start = after_start(words, loose)) return read_new_reminder(words, *start);
  if (loose) {
    const bool about_reminders = std::ranges::any_of(words, [](const Word& word) { return word.key == "rappels"; });
    const bool listing = words.size() == 1 || std::ranges::any_of(words, [](const Word& word) {
                           return is_one_of(word.key, LOOSE_LIST_WORDS);
                         });
    if (about_reminders && listing) return ReminderRequest{ReminderIntent::list};
  }
  return {};
}

// "de sortir le linge", "d'appeler Paul", "qu'il faut partir", "« réunion »".
std::string linked_text(const ReminderRequest& request) {
  const std::string text = printable_text(request.text);
  // "d’appeler", "qu’il faut": elided before a vowel, accented or not.
  const std::string first = normalize_text(text).substr(0, 1);
  const bool elided = !first.empty() && contains("aeiouy", first);
  switch (request.link) {
    case ReminderLink::de:
      return (elided ? "d’" : "de ") + text;
    case ReminderLink::que:
      return (elided ? "qu’" : "que ") + text;
    case ReminderLink::none:
      break;
  }
  return "« " + text + " »";
}

void answer(Session& session, const Style& style, std::string_view text) {
  show_reply(session, style, reply_frame(session, " " + std::string(text)));
}

std::vector<Reminder> kept_reminders(const std::filesystem::path& file) {
  std::vector<Reminder> list = read_reminder_file_whole(file);
  order_by_due(list);
  return list;
}

bool matches(const Reminder& reminder, std::string_view query) {
  const std::string text = normalize_text(reminder.text);
  const std::vector<std::string> wanted = split_white_space(normalize_text(replace_all(query, "'", " ")));
  return std::ranges::all_of(wanted, [&text](const std::string& word) { return contains(text, word); });
}

void forget_scheduled(Session& session, const std::vector<Reminder>& removed) {
  std::erase_if(session.scheduled, [&removed](const ScheduledItem& item) {
    return is_reminder(item) &&
           std::ranges::any_of(removed, [&item](const Reminder& reminder) { return reminder.id == item.reminder; });
  });
}

void schedule(Session& session, const Reminder& reminder) {
  const Services& services = session.services;
  const std::int64_t left = std::max<std::int64_t>(reminder.due - services.utc_now(), 0);
  session.scheduled.push_back(
      ScheduledItem{services.steady_now() + seconds(left), seconds(left), reminder.text, {}, reminder.id});
}

void add(Session& session, const std::filesystem::path& file, const ReminderRequest& request) {
  const Services& services = session.services;
  const std::int64_t due = reminder_due(request, services);
  const std::string id = fmt::format("{:08x}{:08x}", services.random_below(0x1'0000'0000ULL),
                                     services.random_below(0x1'0000'0000ULL));
  const auto added = add_reminder(file, Reminder{id, due, request.text});
  if (!added) {
    session.line_failed = true;
    answer(session, Style{.rgb = palette::TROUBLE}, "Le rappel n’a pas pu être enregistré : " + added.error() + ".");
    return;
  }
  schedule(session, Reminder{*added, due, one_line_text(request.text)});
  std::string moment = describe_moment(due, services);
  if (moment.starts_with("aujourd’hui ")) moment.erase(0, std::string_view("aujourd’hui ").size());
  if (request.delay) moment = "dans " + format_duration(*request.delay) + ", " + moment;
  const std::string text = "C’est noté : je vous rappellerai " + linked_text(request) + " " + moment + ".";
  answer(session, Style{.rgb = palette::ANSWER}, text);
  speak(session, text);
}

void list(Session& session, const std::filesystem::path& file) {
  const std::vector<Reminder> reminders = kept_reminders(file);
  if (reminders.empty()) {
    answer(session, Style{.rgb = palette::ANSWER}, "Aucun rappel prévu.");
    return;
  }
  answer(session, Style{.rgb = palette::ANSWER}, reminders.size() == 1 ? "Votre rappel :" : "Vos rappels :");
  for (const Reminder& reminder : reminders) {
    std::string moment = describe_moment(reminder.due, session.services);
    moment[0] = static_cast<char>(moment[0] - 'a' + 'A');  // "aujourd’hui", "demain", "hier" or "le"
    session.services.out << "   • " << paint(session.services.colour, palette::ANSWER, moment + " : " + printable_text(reminder.text))
                         << '\n';
  }
}

std::string quoted_list(const std::vector<Reminder>& reminders) {
  std::string text;
  for (const Reminder& reminder : reminders) text += (text.empty() ? "« " : ", « ") + printable_text(reminder.text) + " »";
  return text;
}

void cancel(Session& session, const std::filesystem::path& file, const ReminderRequest& request) {
  const std::vector<Reminder> reminders = kept_reminders(file);
  if (reminders.empty()) {
    answer(session, Style{.rgb = palette::ANSWER}, "Aucun rappel prévu.");
    return;
  }
  std::vector<std::string> ids;
  for (const Reminder& reminder : reminders) {
    if (request.intent == ReminderIntent::cancel_all || matches(reminder, request.text)) ids.push_back(reminder.id);
  }
  if (ids.empty()) {
    answer(session, Style{.rgb = palette::ANSWER}, "Je ne trouve pas ce rappel.");
    return;
  }
  if (request.intent == ReminderIntent::cancel && request.text.empty() && ids.size() > 1) {
    answer(session, Style{.rgb = palette::ANSWER},
           "Lequel ? Dites quelques mots du rappel, par exemple « annule le rappel " +
               printable_text(split_white_space(reminders.front().text).back()) + " ».");
    return;
  }
  const auto removed = remove_reminders(file, ids);
  if (!removed) {
    session.line_failed = true;
    answer(session, Style{.rgb = palette::TROUBLE}, "Le rappel n’a pas pu être annulé : " + removed.error() + ".");
    return;
  }
  forget_scheduled(session, *removed);
  if (removed->empty()) {
    answer(session, Style{.rgb = palette::ANSWER}, "Je ne trouve pas ce rappel.");
  } else if (request.intent == ReminderIntent::cancel_all) {
    answer(session, Style{.rgb = palette::ANSWER}, "Tous les rappels sont annulés.");
  } else if (removed->size() == 1) {
    answer(session, Style{.rgb = palette::ANSWER}, "Le rappel " + quoted_list(*removed) + " est annulé.");
  } else {
    answer(session, Style{.rgb = palette::ANSWER}, "Rappels annulés : " + quoted_list(*removed) + ".");
  }
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_request(Session& session, bool loose) {
  const ReminderRequest request = loose ? read_forgiving_reminder_request(session.line)
                                        : read_reminder_request(session.line);
  if (request.intent == ReminderIntent::unclear) {
    session.line_failed = true;
    answer(session, Style{.rgb = palette::REFUSAL},
           "Dites-moi quand et de quoi vous le rappeler, par exemple « rappelle-moi dans 20 minutes de sortir le "
           "linge ».");
    co_return Turn::next;
  }
  const auto file = reminder_file_path(session.services);
  if (!file) {
    session.line_failed = true;
    answer(session, Style{.rgb = palette::TROUBLE}, "Je ne peux pas garder de rappel : aucun dossier personnel n’est connu.");
    co_return Turn::next;
  }
  switch (request.intent) {
    case ReminderIntent::add:
      add(session, *file, request);
      break;
    case ReminderIntent::list:
      list(session, *file);
      break;
    case ReminderIntent::cancel:
    case ReminderIntent::cancel_all:
      cancel(session, *file, request);
      break;
    case ReminderIntent::none:
    case ReminderIntent::unclear:
      break;
  }
  co_return Turn::next;
}

}  // namespace

std::optional<ClockTime> parse_clock_time(std::string_view lowered) {
  std::string text;
  for (const char c : lowered)
    if (c != ' ') text += c;
  if (text == "midi") return ClockTime{12, 0};
  if (text == "minuit") return ClockTime{0, 0};
  std::size_t at = 0;
  auto digits = [&text, &at] {
    int value = 0;
    std::size_t count = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && count < 3) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++count;
    }
    return std::pair{value, count};
  };
  const auto [hour, hour_digits] = digits();
  if (hour_digits == 0 || hour_digits > 2 || hour > 23) return std::nullopt;
  const std::string_view rest = std::string_view(text).substr(at);
  std::size_t unit = 0;
  for (const std::string_view mark : {"heures", "heure", "h", ":"}) {
    if (rest.starts_with(mark)) {
      unit = mark.size();
      break;
    }
  }
  if (unit == 0) return std::nullopt;
  const bool colon = rest.starts_with(':');
  at += unit;
  const auto [minute, minute_digits] = digits();
  if (minute_digits > 2 || minute > 59 || (colon && minute_digits != 2)) return std::nullopt;
  std::string_view tail = std::string_view(text).substr(at);
  if (minute_digits > 0 && (tail == "min" || tail == "minutes" || tail == "minute")) tail = {};
  if (!tail.empty()) return std::nullopt;
  return ClockTime{hour, minute};
}

ReminderRequest read_reminder_request(std::string_view line) { return read_request(line, false); }
ReminderRequest read_forgiving_reminder_request(std::string_view line) {
  const ReminderRequest fixed = read_request(line, false);
  return fixed.intent != ReminderIntent::none ? fixed : read_request(line, true);
}

std::int64_t reminder_due(const ReminderRequest& request, const Services& services) {
  const std::int64_t now = services.utc_now();
  if (request.delay) return now + request.delay->count();
  if (!request.at) return now;
  LocalTime day = services.local_time_at(now);
  if (request.tomorrow) day = day_after(day);
  LocalTime moment = day;
  moment.hour = request.at->hour;
  moment.minute = request.at->minute;
  moment.second = 0;
  std::int64_t due = services.utc_seconds_at(moment);
  if (!request.tomorrow && due <= now) {
    LocalTime next = day_after(day);
    next.hour = request.at->hour;
    next.minute = request.at->minute;
    next.second = 0;
    due = services.utc_seconds_at(next);
  }
  return due;
}

std::string describe_moment(std::int64_t instant, const Services& services) {
  const LocalTime now = services.local_time_at(services.utc_now());
  const LocalTime then = services.local_time_at(instant);
  const std::int64_t days = days_from_civil(then.year, then.month, then.day) - days_from_civil(now.year, now.month, now.day);
  const std::string clock = "à " + format_clock_time(then);
  if (days == 0) return "aujourd’hui " + clock;
  if (days == 1) return "demain " + clock;
  if (days == -1) return "hier " + clock;
  return "le " + format_date(then) + " " + clock;
}

void open_reminders(Session& session) {
  const Services& services = session.services;
  const auto file = reminder_file_path(services);
  if (!file) return;
  if (const auto refusal = reminder_file_refusal(*file)) {
    show_reply(session, Style{.rgb = palette::TROUBLE}, "Les rappels ne peuvent pas être lus : " + *refusal + ".");
    return;
  }
  if (const auto missed = take_reminders_due(*file, services.utc_now())) {
    for (const Reminder& reminder : *missed) {
      show_reply(session, Style{.rgb = palette::TROUBLE},
                 "Rappel manqué : " + printable_text(reminder.text) + " (prévu " +
                     describe_moment(reminder.due, services) + ")");
    }
  }
  for (const Reminder& reminder : read_reminder_file(*file)) schedule(session, reminder);
}

void announce_reminder(Session& session, const ScheduledItem& reminder) {
  if (const auto file = reminder_file_path(session.services)) {
    const std::array ids{reminder.reminder};
    const auto removed = remove_reminders(*file, ids);
    // Shown by the session that took it out of the file; a file that cannot be changed must not
    // cost the user the reminder.
    if (removed && removed->empty()) return;
  }
  const std::string text = printable_text(reminder.name);
  session.services.out << "\n " << paint(session.services.colour, palette::DONE, "🔔 Rappel : " + text) << '\a' << '\n';
  speak(session, "Rappel : " + text);
  session.services.out.flush();
}

bool is_reminder_request(const Session& session) {
  return read_reminder_request(session.line).intent != ReminderIntent::none;
}
bool holds_forgiving_reminder(const Session& session) {
  return read_forgiving_reminder_request(session.line).intent != ReminderIntent::none;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_reminder_request(Session& session) { return run_request(session, false); }
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_reminder_request(Session& session) { return run_request(session, true); }

}  // namespace orvane
