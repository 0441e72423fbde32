// Tab completion and the Ctrl+R search on their own, key by key (the terminal around them:
// terminal_e2e_posix_test.cpp and console_e2e_test.cpp).
#include "platform/line_editing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

const std::vector<std::wstring> WORDS{L"quitter", L"météo",         L"météo à ", L"mise à jour",
                                      L"heure",   L"quelle heure est-il", L"lance "};

TEST(Completion, CompletesListsOrRefuses) {
  using Kind = Completion::Kind;
  struct Case {
    std::wstring_view typed;
    Kind kind;
    std::wstring_view insertion;
    std::string_view listing;
  };
  const Case cases[] = {
      // One word: completed whole, with one space after it, in the word's own case.
      {L"qui", Kind::insert, L"tter ", ""},
      {L"QUI", Kind::insert, L"tter ", ""},
      {L"heure", Kind::insert, L" ", ""},
      // A word that ends with a space takes no other, and one typed whole gets nothing more.
      {L"la", Kind::insert, L"nce ", ""},
      {L"météo ", Kind::insert, L"à ", ""},
      {L"météo à ", Kind::insert, L"", ""},
      // Several words: the start they share, character by character...
      {L"mét", Kind::insert, L"éo", ""},
      // ...and when that adds nothing, their list, one a line.
      {L"météo", Kind::list, L"", "\nmétéo\nmétéo à \n"},
      {L"qu", Kind::list, L"", "\nquitter\nquelle heure est-il\n"},
      {L"m", Kind::list, L"", "\nmétéo\nmétéo à \nmise à jour\n"},
      {L"x", Kind::none, L"", ""},
      {L"quitter maintenant", Kind::none, L"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.typed)));
    const Completion completion = complete_command(c.typed, WORDS);
    EXPECT_EQ(completion.kind, c.kind);
    EXPECT_EQ(completion.insertion, c.insertion);
    EXPECT_EQ(completion.listing, c.listing);
  }
}

constexpr wchar_t CTRL_E = 0x05;
constexpr wchar_t CTRL_G = 0x07;
constexpr wchar_t CTRL_R = 0x12;
constexpr wchar_t BACKSPACE = 0x7f;

// Oldest first.
const std::vector<std::wstring> REMEMBERED{L"météo à Lyon", L"2*5", L"quelle heure est-il", L"3*5", L"météo à Pau"};

struct SearchCase {
  const char* name;
  std::wstring keys;
  std::wstring shown;  // the prompt and the line after the last key
  SearchStep last_step = SearchStep::searching;
  LoneEscape lone_escape = LoneEscape::no;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class HistorySearchKeys : public ::testing::TestWithParam<SearchCase> {};

TEST_P(HistorySearchKeys, ShowTheLineFoundAfterTheSearchPrompt) {
  const SearchCase& c = GetParam();
  HistorySearch search{.original = L"1+"};
  SearchStep step = SearchStep::searching;
  for (const wchar_t key : c.keys) step = search_key(search, REMEMBERED, key, c.lone_escape);
  EXPECT_EQ(search_prompt(search) + search_line(search, REMEMBERED), c.shown);
  EXPECT_EQ(step, c.last_step);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HistorySearchKeys,
    ::testing::Values(
        SearchCase{"nothing_typed", L"", L"(recherche) '' : 1+"},
        SearchCase{"newest_match", L"mét", L"(recherche) 'mét' : météo à Pau"},
        SearchCase{"any_case", L"HEU", L"(recherche) 'HEU' : quelle heure est-il"},
        SearchCase{"ctrl_r_goes_further_back", std::wstring(L"mét") + CTRL_R, L"(recherche) 'mét' : météo à Lyon"},
        SearchCase{"ctrl_r_alone", std::wstring{CTRL_R, CTRL_R}, L"(recherche) '' : 3*5"},
        // Nothing older: the search fails, and the line found stays.
        SearchCase{"nothing_further_back", std::wstring(L"*") + CTRL_R + CTRL_R, L"(recherche ratée) '*' : 2*5"},
        SearchCase{"no_match", L"*x", L"(recherche ratée) '*x' : 3*5"},
        SearchCase{"nothing_ever_matched", L"zz", L"(recherche ratée) 'zz' : 1+"},
        // The line found so far counts while it holds the longer text, though a newer one does too.
        SearchCase{"found_line_kept", std::wstring(L"*") + CTRL_R + L"5", L"(recherche) '*5' : 2*5"},
        // Backspace searches again from the newest line.
        SearchCase{"backspace", std::wstring(L"*") + CTRL_R + L"x" + BACKSPACE, L"(recherche) '*' : 3*5"},
        SearchCase{"backspace_on_nothing", std::wstring{BACKSPACE}, L"(recherche) '' : météo à Pau"},
        SearchCase{"enter_runs_the_line", L"heu\r", L"(recherche) 'heu' : quelle heure est-il", SearchStep::accept},
        SearchCase{"line_feed_too", L"heu\n", L"(recherche) 'heu' : quelle heure est-il", SearchStep::accept},
        SearchCase{"enter_without_match", L"zz\r", L"(recherche ratée) 'zz' : 1+", SearchStep::accept},
        SearchCase{"ctrl_g_gives_up", std::wstring(L"heu") + CTRL_G, L"(recherche) 'heu' : quelle heure est-il",
                   SearchStep::cancel},
        SearchCase{"lone_escape_gives_up", L"heu\x1b", L"(recherche) 'heu' : quelle heure est-il", SearchStep::cancel,
                   LoneEscape::yes},
        // An Esc that starts a key's sequence, like any other control key, ends the search.
        SearchCase{"escape_sequence", L"heu\x1b", L"(recherche) 'heu' : quelle heure est-il", SearchStep::pass_key},
        SearchCase{"other_control_key", std::wstring(L"3*") + CTRL_E, L"(recherche) '3*' : 3*5",
                   SearchStep::pass_key}));

}  // namespace
}  // namespace orvane
