// French durations, read from words ("1 heure et 5 minutes", "une demi-heure") and written back
// short ("1 h 5 min"): shared by the timers, the delayed commands and the reminders.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Lower-cased words with the punctuation that does not matter set aside: hyphens and
// apostrophes split words ("demi-heure", "d'heure" → "de heure"), and digits part from letters
// ("10min", "1h30").
std::vector<std::string> duration_words(std::string_view lowered);
// The words from `first` to `end`, joined by single spaces.
std::string joined_words(const std::vector<std::string>& words, std::size_t first, std::size_t end);

struct FoundDuration {
  std::chrono::seconds length{};
  std::size_t first = 0;  // the duration's first word
  std::size_t end = 0;    // the word after its last one
};
// The first duration from `from` on, with every part that follows it.
std::optional<FoundDuration> find_duration(const std::vector<std::string>& words, std::size_t from);

// "1 heure et 5 minutes", "1 h 30", "une demi-heure", "un quart d'heure", "trente secondes":
// the whole text must be the duration.
std::optional<std::chrono::seconds> parse_duration(std::string_view text);
// "10 min", "1 h 5 min", "1 min 30 s", "0 s".
std::string format_duration(std::chrono::seconds duration);

}  // namespace orvane
