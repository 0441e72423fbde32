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
  bool ends_clause = false;  // a comma or a semicolon came right after it: "Lyon, France"
};

// The line's words, without the words that are only punctuation (the French " ?") and without
// the polite tail ("stp", "svp", "s'il te plaît", "s'il vous plaît", "merci") at the end.
std::vector<ForgivingWord> forgiving_words(std::string_view lowered);

// The same line without accents, lower-cased, as one text of single spaces between the words.
std::string forgiving_key_line(const std::vector<ForgivingWord>& words);

// The texts of words[first, last) joined by single spaces.
std::string join_texts(const std::vector<ForgivingWord>& words, std::size_t first, std::size_t last);

// "ne", "n'…", "pas", "jamais", "aucun"... anywhere: "ne fais pas la mise à jour", "pas de maj".
bool has_negation(const std::vector<ForgivingWord>& words);

// How many words a polite opening takes at the start of the line ("peux-tu", "tu peux",
// "je voudrais"...), "stp" or "svp" before it included; 0 without one.
std::size_t polite_opening_length(const std::vector<ForgivingWord>& words);

// A question rather than a request: a question mark, a question word ("qui", "quoi",
// "comment", "pourquoi", "c'est quoi"...) or a verb put before its subject ("as-tu", "est-ce").
// Polite requests that open with "peux-tu" or "tu peux" are questions too: callers that accept
// them look for them first.
bool is_question(std::string_view lowered, const std::vector<ForgivingWord>& words);

}  // namespace orvane
