// What Tab and Ctrl+R do to the line being edited, apart from any terminal library: completing
// a command from the known words, and searching the remembered lines backwards. Text is in wide
// characters, one per code point where wchar_t holds them all (POSIX); letters are compared
// without case as the C library lower-cases them in the current character type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// --- Tab ---------------------------------------------------------------------------------------

struct Completion {
  enum class Kind : std::uint8_t {
    none,    // no word starts with what is typed
    insert,  // `insertion` goes in at the cursor (it may be empty)
    list,    // `listing` is shown above the line
  };
  Kind kind = Kind::none;
  std::wstring insertion{};
  std::string listing{};  // UTF-8: a line break, then the matching words one a line
};

// Tab after `typed`, the line up to the cursor, with the words that start with it (any case):
// the longest start that they all share, or their list when that adds nothing and there is a
// choice. A word completed whole ends with one space, as in a shell, so that what is typed next
// (a city) stays apart from it.
Completion complete_command(std::wstring_view typed, std::span<const std::wstring> words);

// --- Ctrl+R ------------------------------------------------------------------------------------

struct HistorySearch {
  std::wstring original{};             // the line as it stood when the search began
  std::wstring query{};                // what was typed since
  std::optional<std::size_t> found{};  // the remembered line shown
  bool failing = false;                // the last key found nothing
};

// "(recherche) 'mét' : ", or "(recherche ratée) 'mét' : " when the last key found nothing.
std::wstring search_prompt(const HistorySearch& search);
// What is shown after the prompt: the remembered line found, else the line as it was.
const std::wstring& search_line(const HistorySearch& search, std::span<const std::wstring> remembered);

inline constexpr wchar_t ESCAPE_KEY = 0x1b;

// Whether an Esc came alone (no other key at once) rather than as the start of a key's sequence.
enum class LoneEscape : std::uint8_t { no, yes };

enum class SearchStep : std::uint8_t {
  searching,  // the key changed the search: show it again and read the next key
  accept,     // Enter: run the line shown
  cancel,     // Ctrl+G or a lone Esc: put the line back as it was
  pass_key,   // any other control key: keep the line shown, and the key does its own work
};

// One key of the search, over the remembered lines (oldest first). A character narrows the
// search to the newest line that holds the query (any case), the line found so far still
// counting; Ctrl+R goes further back; Backspace widens it again from the newest line.
SearchStep search_key(HistorySearch& search, std::span<const std::wstring> remembered, wchar_t key,
                      LoneEscape lone_escape);

}  // namespace orvane
