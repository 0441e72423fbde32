// French durations: the words, the numbers up to "soixante-neuf" and the units that make them.
#include "session/durations.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "unicode/text.hpp"

namespace orvane {
namespace {

using std::chrono::seconds;
using Words = std::vector<std::string>;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

}  // namespace

std::vector<std::string> duration_words(std::string_view lowered) {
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

std::string joined_words(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
  std::string text;
  for (std::size_t i = first; i < end && i < words.size(); ++i) {
    if (!text.empty()) text += ' ';
    text += words[i];
  }
  return text;
}

std::optional<FoundDuration> find_duration(const std::vector<std::string>& words, std::size_t from) {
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

std::optional<seconds> parse_duration(std::string_view text) {
  const Words words = duration_words(to_lower(text));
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
}  // namespace orvane
