// Tab completion and the Ctrl+R search as plain functions of the edited text.
#include "platform/line_editing.hpp"

#include <cwctype>
#include <vector>

#include "unicode/text.hpp"

namespace orvane {
namespace {

constexpr wchar_t CTRL_G = 0x07;
constexpr wchar_t CTRL_H = 0x08;
constexpr wchar_t CTRL_R = 0x12;
constexpr wchar_t DELETE_KEY = 0x7f;

bool starts_with_ignoring_case(std::wstring_view text, std::wstring_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(start[i]))) return false;
  return true;
}

bool contains_ignoring_case(std::wstring_view text, std::wstring_view piece) {
  if (piece.empty()) return true;
  for (std::size_t start = 0; start + piece.size() <= text.size(); ++start)
    if (starts_with_ignoring_case(text.substr(start), piece)) return true;
  return false;
}

std::string narrow(std::wstring_view text) {
  std::string narrow;
  for (const wchar_t c : text) append_utf8(narrow, static_cast<char32_t>(c));
  return narrow;
}

// The newest remembered line before `end` that holds the query.
std::optional<std::size_t> newest_match(std::span<const std::wstring> remembered, std::wstring_view query,
                                        std::size_t end) {
  for (std::size_t i = end; i-- > 0;)
    if (contains_ignoring_case(remembered[i], query)) return i;
  return std::nullopt;
}

}  // namespace

Completion complete_command(std::wstring_view typed, std::span<const std::wstring> words) {
  std::vector<const std::wstring*> matches;
  for (const std::wstring& word : words)
    if (starts_with_ignoring_case(word, typed)) matches.push_back(&word);
  if (matches.empty()) return Completion{};

  if (matches.size() == 1) {
    std::wstring addition = matches.front()->substr(typed.size());
    if (!addition.ends_with(L' ') && !(addition.empty() && typed.ends_with(L' '))) addition += L' ';
    return Completion{.kind = Completion::Kind::insert, .insertion = std::move(addition)};
  }
  std::size_t shared = matches.front()->size();
  for (const std::wstring* word : matches) {
    std::size_t same = typed.size();
    while (same < shared && same < word->size() && (*word)[same] == (*matches.front())[same]) ++same;
    shared = same;
  }
  if (shared > typed.size()) {
    return Completion{.kind = Completion::Kind::insert,
                      .insertion = matches.front()->substr(typed.size(), shared - typed.size())};
  }
  // One word a line: side by side, the words that hold spaces ran into each other.
  std::string listing = "\n";
  for (const std::wstring* word : matches) listing += narrow(*word) + "\n";
  return Completion{.kind = Completion::Kind::list, .listing = std::move(listing)};
}

std::wstring search_prompt(const HistorySearch& search) {
  return std::wstring(search.failing ? L"(recherche ratée) '" : L"(recherche) '") + search.query + L"' : ";
}

const std::wstring& search_line(const HistorySearch& search, std::span<const std::wstring> remembered) {
  return search.found ? remembered[*search.found] : search.original;
}

SearchStep search_key(HistorySearch& search, std::span<const std::wstring> remembered, wchar_t key,
                      LoneEscape lone_escape) {
  if (key == L'\r' || key == L'\n') return SearchStep::accept;
  if (key == CTRL_G || (key == ESCAPE_KEY && lone_escape == LoneEscape::yes)) return SearchStep::cancel;
  std::optional<std::size_t> match;
  if (key == CTRL_R) {
    match = newest_match(remembered, search.query, search.found ? *search.found : remembered.size());
  } else if (key == DELETE_KEY || key == CTRL_H) {
    if (!search.query.empty()) search.query.pop_back();
    match = newest_match(remembered, search.query, remembered.size());
  } else if (key < 0x20) {
    return SearchStep::pass_key;
  } else {
    search.query += key;
    // The line found so far still counts while it holds the longer text.
    match = newest_match(remembered, search.query, search.found ? *search.found + 1 : remembered.size());
  }
  search.failing = !match;
  if (match) search.found = match;
  return SearchStep::searching;
}

}  // namespace orvane
