// Reading a follow-up: what opens it ("et", "même chose", "pareil"), then a report, days, or a
// city with days, all compared without accents.
#include "weather/follow_up.hpp"

#include <algorithm>
#include <array>
#include <ostream>
#include <span>
#include <vector>

#include "session/forgiving_words.hpp"
#include "session/palette.hpp"
#include "weather/weather_question.hpp"

namespace orvane {
namespace {

using Words = std::vector<ForgivingWord>;
using Keys = std::vector<std::string_view>;

// What opens a follow-up: "et" asks for the next thing, "même chose" for the same thing elsewhere.
const std::array<Keys, 4> AND_OPENERS{{{"et", "puis"}, {"et"}, {"mais"}, {"alors"}}};
const std::array<Keys, 6> SAME_OPENERS{{{"la", "meme", "chose"}, {"meme", "chose"}, {"pareil"}, {"idem"},
                                        {"la", "meme"}, {"meme"}}};

struct ReportWords {
  Keys keys;
  WeatherAnswerKind report;
  unsigned day_count;
};

// The reports a follow-up can ask for the last city, as whole lines after the opener.
const std::array<ReportWords, 22> REPORTS{{
    {{"sur", "5", "jours"}, WeatherAnswerKind::forecast, 5},
    {{"sur", "cinq", "jours"}, WeatherAnswerKind::forecast, 5},
    {{"pour", "5", "jours"}, WeatherAnswerKind::forecast, 5},
    {{"les", "5", "prochains", "jours"}, WeatherAnswerKind::forecast, 5},
    {{"pour", "les", "5", "prochains", "jours"}, WeatherAnswerKind::forecast, 5},
    {{"la", "semaine", "prochaine"}, WeatherAnswerKind::forecast, 5},
    {{"sur", "3", "jours"}, WeatherAnswerKind::forecast, 3},
    {{"sur", "trois", "jours"}, WeatherAnswerKind::forecast, 3},
    {{"pour", "3", "jours"}, WeatherAnswerKind::forecast, 3},
    {{"les", "prochains", "jours"}, WeatherAnswerKind::forecast, 3},
    {{"les", "previsions"}, WeatherAnswerKind::forecast, 3},
    {{"en", "detail"}, WeatherAnswerKind::detailed, 3},
    {{"en", "details"}, WeatherAnswerKind::detailed, 3},
    {{"plus", "en", "detail"}, WeatherAnswerKind::detailed, 3},
    {{"en", "detail", "sur", "5", "jours"}, WeatherAnswerKind::detailed, 5},
    {{"heure", "par", "heure"}, WeatherAnswerKind::detailed, 3},
    {{"le", "detail"}, WeatherAnswerKind::detailed, 3},
    {{"maintenant"}, WeatherAnswerKind::current, 3},
    {{"en", "ce", "moment"}, WeatherAnswerKind::current, 3},
    {{"actuellement"}, WeatherAnswerKind::current, 3},
    {{"la", "meteo", "actuelle"}, WeatherAnswerKind::current, 3},
    {{"tout", "de", "suite"}, WeatherAnswerKind::current, 3},
}};

// Before a city; "au" and "aux" hold the city's article ("au Havre" is "le havre").
struct Place {
  std::string_view key;
  std::string_view article;
};
constexpr std::array<Place, 6> PLACES{{{"a", ""}, {"pour", ""}, {"sur", ""}, {"vers", ""}, {"au", "le"}, {"aux", "les"}}};

// Words no city is made of: "et à quoi ça sert ?" is no follow-up.
constexpr std::array<std::string_view, 30> NOT_CITY{
    "quoi", "qui",  "que", "quel", "quelle", "ca",   "cela", "ceci", "toi",  "moi",
    "vous", "lui",  "il",  "elle", "on",     "je",   "tu",   "nous", "est",  "sert",
    "fait", "faire", "va", "peux", "rien",   "tout", "part", "propos", "quand", "comment",
};
constexpr std::size_t LONGEST_CITY = 5;  // words: "saint-remy de provence" fits, a sentence does not

std::size_t starts_with_keys(const Words& words, std::size_t at, std::span<const std::string_view> keys) {
  if (words.size() - at < keys.size()) return 0;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (words[at + i].key != keys[i]) return 0;
  return keys.size();
}

template <std::size_t N>
std::size_t opener_at(const Words& words, std::size_t at, const std::array<Keys, N>& openers) {
  for (const Keys& keys : openers)
    if (const std::size_t length = starts_with_keys(words, at, keys)) return length;
  return 0;
}

bool is_city_word(std::string_view key) {
  return std::find(NOT_CITY.begin(), NOT_CITY.end(), key) == NOT_CITY.end() &&
         std::none_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The days from `at` to the end of the words, when they are nothing else: "demain", "lundi
// prochain", "ce week-end".
std::optional<std::string> days_at_end(const Words& words, std::size_t at) {
  if (at < words.size() && words[at].key == "pour") ++at;
  std::size_t end = at;
  while (end < words.size()) {
    const DayPhrase phrase = day_phrase_at(words, end);
    if (phrase.length == 0 || phrase.day->kind == QuestionDay::Kind::now) return std::nullopt;
    end += phrase.length;
  }
  if (end == at) return std::nullopt;
  return join_texts(words, at, end);
}

std::optional<FollowUp> report_at(const Words& words, std::size_t at) {
  for (const ReportWords& report : REPORTS) {
    if (words.size() - at == report.keys.size() && starts_with_keys(words, at, report.keys))
      return FollowUp{.kind = FollowUpKind::report, .report = report.report, .day_count = report.day_count};
  }
  return std::nullopt;
}

// "à Marseille", "au Havre demain", "pour Brest ce week-end".
std::optional<FollowUp> city_at(const Words& words, std::size_t at) {
  if (at >= words.size()) return std::nullopt;
  const auto place = std::ranges::find(PLACES, std::string_view(words[at].key), &Place::key);
  if (place == PLACES.end()) return std::nullopt;
  const std::size_t first = at + 1;
  std::size_t end = first;
  while (end < words.size() && day_phrase_at(words, end).length == 0) ++end;
  if (end == first || end - first > LONGEST_CITY) return std::nullopt;
  for (std::size_t i = first; i < end; ++i)
    if (!is_city_word(words[i].key)) return std::nullopt;
  std::string days;
  if (end < words.size()) {
    const auto named = days_at_end(words, end);
    if (!named) return std::nullopt;
    days = *named;
  }
  std::string city = join_texts(words, first, end);
  if (!place->article.empty()) city = std::string(place->article) + " " + city;
  return FollowUp{.kind = FollowUpKind::city, .city = std::move(city), .days_asked = std::move(days)};
}

// "demain à Marseille", "ce week-end à Nice": the days first, then the city.
std::optional<FollowUp> days_then_city_at(const Words& words, std::size_t at) {
  std::size_t end = at;
  while (end < words.size()) {
    const DayPhrase phrase = day_phrase_at(words, end);
    if (phrase.length == 0 || phrase.day->kind == QuestionDay::Kind::now) break;
    end += phrase.length;
  }
  if (end == at) return std::nullopt;
  std::optional<FollowUp> city = city_at(words, end);
  if (!city || !city->days_asked.empty()) return std::nullopt;
  city->days_asked = join_texts(words, at, end);
  return city;
}

std::optional<FollowUp> follow_up_at(const Words& words, std::size_t at) {
  if (at >= words.size()) return std::nullopt;
  if (auto report = report_at(words, at)) return report;
  if (auto days = days_at_end(words, at)) return FollowUp{.kind = FollowUpKind::days, .days_asked = std::move(*days)};
  if (auto city = city_at(words, at)) return city;
  return days_then_city_at(words, at);
}

}  // namespace

std::optional<FollowUp> read_follow_up(std::string_view lowered, bool forgiving, bool has_context) {
  Words words = forgiving_words(lowered);
  // "et demain alors ?"
  if (!words.empty() && words.back().key == "alors") words.pop_back();
  std::size_t at = opener_at(words, 0, AND_OPENERS);
  const std::size_t same = opener_at(words, at, SAME_OPENERS);
  at += same;
  // "même chose, mais à Nice".
  if (same > 0 && at < words.size() && words[at].key == "mais") ++at;
  const bool opened = at > 0;
  if (!opened && !(forgiving && has_context)) return std::nullopt;
  std::optional<FollowUp> follow_up = follow_up_at(words, at);
  // "même chose" asks the same thing somewhere else or on another day, not another report.
  if (follow_up && same > 0 && follow_up->kind == FollowUpKind::report) return std::nullopt;
  return follow_up;
}

std::optional<WeatherPlan> plan_follow_up(const FollowUp& follow_up, const Conversation& conversation) {
  if (conversation.city.empty()) return std::nullopt;
  WeatherPlan plan{.city = conversation.city,
                   .kind = conversation.kind,
                   .days = conversation.days,
                   .days_asked = conversation.days_asked,
                   .question = conversation.question,
                   .chart_in_browser = conversation.chart_in_browser};
  switch (follow_up.kind) {
    case FollowUpKind::city:
      plan.city = follow_up.city;
      if (!follow_up.days_asked.empty()) plan.days_asked = follow_up.days_asked;
      break;
    case FollowUpKind::days: plan.days_asked = follow_up.days_asked; break;
    case FollowUpKind::report:
      plan.kind = follow_up.report;
      plan.days = follow_up.day_count;
      plan.days_asked.clear();
      plan.question.clear();
      break;
  }
  return plan;
}

bool holds_follow_up(const Session& session) {
  return read_follow_up(session.lowered_line, false, !session.conversation.city.empty()).has_value();
}

bool holds_forgiving_follow_up(const Session& session) {
  return read_follow_up(session.lowered_line, true, !session.conversation.city.empty()).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_follow_up(Session& session) {
  const std::optional<FollowUp> follow_up =
      read_follow_up(session.lowered_line, session.settings.forgiving_mode, !session.conversation.city.empty());
  if (!follow_up) co_return Turn::next;
  std::optional<WeatherPlan> planned = plan_follow_up(*follow_up, session.conversation);
  if (!planned) {
    session.line_failed = true;
    session.services.out << paint(session.services.colour, palette::TROUBLE,
                                  "Aucune météo demandée jusqu'ici : dites par exemple « météo à Lyon », puis "
                                  "« et demain ? ».")
                         << '\n';
    co_return Turn::next;
  }
  // Built apart: a temporary inside a co_await expression is not safe with every compiler we use.
  WeatherPlan plan = std::move(*planned);
  co_await show_weather_plan(session, std::move(plan));
  co_return Turn::next;
}

}  // namespace orvane
