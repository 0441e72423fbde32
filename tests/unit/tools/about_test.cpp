// Questions about the assistant, and the wrapped answer.
#include "tools/about.hpp"

#include <gtest/gtest.h>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"
#include "unicode/text_wrap.hpp"

namespace orvane {
namespace {

TEST(IsQuestionAbout, AcceptsAndRefusesAsExpected) {
  const std::pair<std::string_view, bool> cases[] = {
      // a phrase of the list
      {"parle moi de orvane", true},
      {"qui est orvane", true},
      {"c est quoi orvane", true},
      {"que sais tu de orvane", true},
      {"dis m en plus sur orvane", true},
      {"bonjour, qui est orvane ?", true},
      {"QUI EST ORVANE", true},
      {"qui\u00A0est   orvane", true},  // any white space, collapsed
      // accents go before the phrases are compared
      {"décris orvane", true},
      {"présente moi orvane", true},
      {"détails sur orvane", true},
      // the subject next to what it is
      {"l'entreprise orvane", true},
      {"la société orvane", true},
      {"orvane est une marque", true},
      {"orvane marque", true},
      // apostrophes and hyphens survive normalization, so these are not recognised
      {"c'est quoi orvane", false},
      {"parle-moi de orvane", false},
      {"qu'est-ce que orvane", false},
      {"orvane", false},
      {"qui est le président", false},
      {"l'entreprise de jeux vidéo qui fabrique orvane", false},  // 17 characters or more apart
      {"parle moi de orvan", false},
  };
  for (const auto& [text, accepted] : cases) EXPECT_EQ(is_question_about(text, "Orvane"), accepted) << text;
}

TEST(IsQuestionAbout, CountsCharactersNotBytesBetweenSubjectAndKind) {
  std::string sixteen = " ";
  for (int i = 0; i < 14; ++i) sixteen += "🎉";
  sixteen += " ";
  EXPECT_TRUE(is_question_about("entreprise" + sixteen + "orvane", "Orvane"));
  EXPECT_FALSE(is_question_about("entreprise 🎉" + sixteen + "orvane", "Orvane"));
}

TEST(IsQuestionAbout, WorksForAnySubject) {
  EXPECT_TRUE(is_question_about("parle moi de Python", "Python"));
  EXPECT_FALSE(is_question_about("parle moi de orvane", "Python"));
  // The subject is text, not a pattern.
  EXPECT_TRUE(is_question_about("la societe c++ (sarl)", "c++ (sarl)"));
  EXPECT_FALSE(is_question_about("marque abc, et plus loin encore a.c", "a.c"));
}

TEST(AboutText, IsAStoryOfParagraphsThatWrapsWithinEightyColumns) {
  EXPECT_TRUE(ABOUT_TEXT.starts_with("\n"));
  EXPECT_GE(ABOUT_TEXT.size(), 1000u);
  EXPECT_LE(ABOUT_TEXT.size(), 1500u);
  EXPECT_TRUE(contains(ABOUT_TEXT, "\n\n"));

  const std::string wrapped = wrap_text(ABOUT_TEXT, 80);
  EXPECT_TRUE(wrapped.starts_with("\n"));
  std::size_t start = 0;
  std::size_t lines = 0;
  while (start <= wrapped.size()) {
    const std::size_t end = std::min(wrapped.find('\n', start), wrapped.size());
    EXPECT_LE(display_width(std::string_view(wrapped).substr(start, end - start)), 80u);
    ++lines;
    start = end + 1;
  }
  EXPECT_GT(lines, 12u);
  EXPECT_EQ(split_white_space(wrapped), split_white_space(ABOUT_TEXT));
}

TEST(AboutAnswer, ShownInGreyThroughTheCommandLoopAndNotSpoken) {
  testing::FakeWorld world;
  Session session = world.make_session();
  world.input = {"  Qui est Orvane ?  ", "orvane est une société - oui"};
  testing::run_sync(run_command_loop(session));

  const std::string answer =
      "\n \x1b[38;2;200;200;200m✨ Vedidi ✨\n" + wrap_text(ABOUT_TEXT, 80) + "\x1b[0m\n";
  const std::string out = world.out.str();
  const std::size_t first = out.find(answer);
  ASSERT_NE(first, std::string::npos) << out;
  // The second line holds a hyphen, but the question comes before the calculator.
  EXPECT_NE(out.find(answer, first + 1), std::string::npos);
  EXPECT_EQ(out.find("Il y a une erreur"), std::string::npos);
  EXPECT_TRUE(world.spoken.empty());
}

}  // namespace
}  // namespace orvane
