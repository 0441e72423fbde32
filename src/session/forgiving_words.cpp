// Words keyed for loose comparison: accents, apostrophe forms and surrounding punctuation aside.
#include "session/forgiving_words.hpp"

#include <array>

#include "base/ascii.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// What people put around their words: sentence marks, French spaced or not, and quotes.
constexpr std::array<std::string_view, 13> EDGE_MARKS{"?", "!", ".", ",", ";", ":", "…", "«", "»", "\"", "(", ")", "¿"};

std::string_view strip_edge_marks(std::string_view word) {
  bool stripped = true;
  while (stripped && !word.empty()) {
    stripped = false;
    for (const std::string_view mark : EDGE_MARKS) {
      if (word.starts_with(mark)) {
        word.remove_prefix(mark.size());
        stripped = true;
      }
      if (word.ends_with(mark)) {
        word.remove_suffix(mark.size());
        stripped = true;
      }
    }
  }
  return word;
}

// Most words are plain ASCII and already lower-cased: they skip the Unicode normalisation.
std::string key_of(std::string_view text) {
  std::string key = is_ascii(text) ? std::string(text) : normalize_text(text);
  return replace_all(key, "’", "'");
}

// Words that turn a sentence into a negation wherever they stand.
constexpr std::array<std::string_view, 8> NEGATIONS{"ne", "pas", "jamais", "aucun", "aucune", "non", "nan", "sans"};

// Words that ask, wherever they stand; "ou" is not among them, since "où" loses its accent in the key.
constexpr std::array<std::string_view, 13> QUESTION_WORDS{
    "qui",  "quoi",   "quand",   "comment", "pourquoi", "combien", "quel",
    "quels", "quelle", "quelles", "lequel",  "laquelle", "est-ce"};

// The subject put after its verb: "as-tu", "peut-on", "a-t-il", "fais-tu".
constexpr std::array<std::string_view, 9> INVERTED_SUBJECTS{"-tu", "-vous", "-il", "-elle", "-on", "-ils", "-elles", "-je", "-nous"};

template <std::size_t N>
bool is_one_of(std::string_view key, const std::array<std::string_view, N>& table) {
  for (const std::string_view entry : table)
    if (key == entry) return true;
  return false;
}

bool ends_with_keys(const std::vector<ForgivingWord>& words, std::initializer_list<std::string_view> keys) {
  if (words.size() < keys.size()) return false;
  auto word = words.end() - static_cast<std::ptrdiff_t>(keys.size());
  for (const std::string_view key : keys) {
    if (word->key != key) return false;
    ++word;
  }
  return true;
}

// Drops one polite tail from the end; tells whether it did.
bool drop_polite_tail(std::vector<ForgivingWord>& words) {
  for (const auto tail : {std::initializer_list<std::string_view>{"s'il", "te", "plait"},
                          std::initializer_list<std::string_view>{"s'il", "vous", "plait"},
                          std::initializer_list<std::string_view>{"merci", "beaucoup"},
                          std::initializer_list<std::string_view>{"stp"}, std::initializer_list<std::string_view>{"svp"},
                          std::initializer_list<std::string_view>{"merci"}}) {
    if (ends_with_keys(words, tail)) {
      words.resize(words.size() - tail.size());
      return true;
    }
  }
  return false;
}

// Polite ways into a request, as keys of words: "peux-tu lancer firefox", "je voudrais ouvrir steam".
constexpr std::array<std::array<std::string_view, 2>, 17> OPENINGS{{
    {"peux-tu", ""},     {"peux", "tu"},     {"tu", "peux"},       {"pourrais-tu", ""}, {"pourrais", "tu"},
    {"tu", "pourrais"},  {"pouvez-vous", ""}, {"vous", "pouvez"},  {"pourriez-vous", ""}, {"je", "voudrais"},
    {"je", "veux"},      {"j'aimerais", ""}, {"je", "souhaite"},   {"veux-tu", ""},     {"voudrais-tu", ""},
    {"merci", "de"},     {"il", "faut"},
}};

}  // namespace

std::vector<ForgivingWord> forgiving_words(std::string_view lowered) {
  std::vector<ForgivingWord> words;
  for (const std::string& piece : split_white_space(lowered)) {
    const std::string_view text = strip_edge_marks(piece);
    // A lone "," still ends the word before it.
    const bool ends_clause = piece.ends_with(',') || piece.ends_with(';');
    if (text.empty()) {
      if (ends_clause && !words.empty()) words.back().ends_clause = true;
      continue;
    }
    words.push_back(ForgivingWord{.text = std::string(text), .key = key_of(text), .ends_clause = ends_clause});
  }
  while (drop_polite_tail(words)) {
  }
  return words;
}

std::string forgiving_key_line(const std::vector<ForgivingWord>& words) {
  std::string line;
  for (const ForgivingWord& word : words) {
    if (!line.empty()) line += ' ';
    line += word.key;
  }
  return line;
}

bool has_negation(const std::vector<ForgivingWord>& words) {
  for (const ForgivingWord& word : words) {
    if (is_one_of(word.key, NEGATIONS)) return true;
    // "n'importe" asks for nothing less; every other elided "ne" denies.
    if (word.key.starts_with("n'") && !word.key.starts_with("n'import")) return true;
  }
  return false;
}

bool is_question(std::string_view lowered, const std::vector<ForgivingWord>& words) {
  if (lowered.find('?') != std::string_view::npos || lowered.find("¿") != std::string_view::npos) return true;
  for (const ForgivingWord& word : words) {
    // "qu'est-ce", "qu'y a-t-il"; "quoi" and the like alone.
    if (is_one_of(word.key, QUESTION_WORDS) || word.text == "où" || word.key.starts_with("qu'est")) return true;
    for (const std::string_view subject : INVERTED_SUBJECTS)
      if (word.key.size() > subject.size() && word.key.ends_with(subject)) return true;
  }
  return false;
}

std::size_t polite_opening_length(const std::vector<ForgivingWord>& words) {
  std::size_t at = 0;
  if (at < words.size() && (words[at].key == "stp" || words[at].key == "svp")) ++at;
  for (const auto& opening : OPENINGS) {
    const std::size_t length = opening[1].empty() ? 1 : 2;
    if (at + length > words.size() || words[at].key != opening[0]) continue;
    if (length == 2 && words[at + 1].key != opening[1]) continue;
    return at + length;
  }
  return at;
}

std::string join_texts(const std::vector<ForgivingWord>& words, std::size_t first, std::size_t last) {
  std::string joined;
  for (std::size_t i = first; i < last && i < words.size(); ++i) {
    if (!joined.empty()) joined += ' ';
    joined += words[i].text;
  }
  return joined;
}

}  // namespace orvane
