// The words of a line as the forgiving mode compares them: each word beside a key without
// accents, with "’" as "'" and without the punctuation around it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct ForgivingWord {
  std::string text{};  // as typed in the lower-cased line, punctuation at its ends removed
  std::string key{};   // `text` without accents, "’" written "'"
};

// The line's words, without the words that are only punctuation (the French " ?") and without
// the polite tail ("stp", "svp", "s'il te plaît", "s'il vous plaît", "merci") at the end.
std::vector<ForgivingWord> forgiving_words(std::string_view lowered);

// The same line without accents, lower-cased, as one text of single spaces between the words.
std::string forgiving_key_line(const std::vector<ForgivingWord>& words);

// The texts of words[first, last) joined by single spaces.
std::string join_texts(const std::vector<ForgivingWord>& words, std::size_t first, std::size_t last);

}  // namespace orvane
