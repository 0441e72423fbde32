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

}  // namespace

std::vector<ForgivingWord> forgiving_words(std::string_view lowered) {
  std::vector<ForgivingWord> words;
  for (const std::string& piece : split_white_space(lowered)) {
    const std::string_view text = strip_edge_marks(piece);
    if (text.empty()) continue;
    words.push_back(ForgivingWord{.text = std::string(text), .key = key_of(text)});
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

std::string join_texts(const std::vector<ForgivingWord>& words, std::size_t first, std::size_t last) {
  std::string joined;
  for (std::size_t i = first; i < last && i < words.size(); ++i) {
    if (!joined.empty()) joined += ' ';
    joined += words[i].text;
  }
  return joined;
}

}  // namespace orvane
