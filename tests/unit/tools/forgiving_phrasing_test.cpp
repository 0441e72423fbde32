// The forgiving reading of the tools' lines: arithmetic, launch verbs, help and self-questions.
#include <gtest/gtest.h>

#include "tools/forgiving_phrasing.hpp"

namespace orvane {
namespace {

// looks_like_arithmetic wants a digit on each side of an operator, with spaces allowed between,
// anywhere in the line. "-5 + 3" passes through its "5 + 3", but a lone "- 3", "3 -", or
// "covid-19" with a letter before the hyphen do not.
TEST(ForgivingPhrasing, ArithmeticNeedsDigitsOnBothSidesOfAnOperator) {
  for (const std::string_view line : {"2+2", "10 / 4", "5   *   3", "-5 + 3", "combien font 7-2", "1.5*2"})
    EXPECT_TRUE(looks_like_arithmetic(line)) << line;
  for (const std::string_view line : {"quel temps fait-il", "qui es-tu ?", "quel jour sommes-nous", "aide-moi",
                                      "c'est quoi le covid-19", "5 * abc", "+", "3 -", "- 3", ""})
    EXPECT_FALSE(looks_like_arithmetic(line)) << line;
}

// forgiving_application_name returns what follows a launch verb, skipping "moi", an article or
// words such as "l'application" and "le programme", and dropping a trailing "stp", "!" or "s'il te
// plaît". Polite openings may come before the verb. Question words, negations, "relance", an empty
// remainder and nouns like "voiture" or "fenêtre" give nullopt. "ouvre le" shows that an article
// with nothing after it is kept as the name.
TEST(ForgivingPhrasing, ApplicationNamedAfterTheLaunchVerb) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"lance steam", "steam"},
      {"lance moi calculatrice", "calculatrice"},
      {"lance-moi steam", "steam"},
      {"ouvre firefox", "firefox"},
      {"ouvre le navigateur", "navigateur"},
      {"lancer l'application steam", "steam"},
      {"démarre le programme spotify stp", "spotify"},
      {"exécute blender !", "blender"},
      {"peux-tu lancer google chrome s'il te plaît", "google chrome"},
      {"ouvre le", "le"},
      {"lance la calculatrice", "calculatrice"},
      // Polite openings before the verb.
      {"tu peux lancer firefox ?", "firefox"},
      {"je voudrais ouvrir steam", "steam"},
      {"pourrais-tu démarrer spotify", "spotify"},
      {"peux-tu me lancer firefox", "firefox"},
      {"stp lance steam", "steam"},
      // Questions, refusals and things that are no program.
      {"qui a lancé htop ?", std::nullopt},
      {"comment lancer htop", std::nullopt},
      {"pourquoi lancer htop", std::nullopt},
      {"quand est-ce que je lance steam", std::nullopt},
      {"je veux lancer une recherche sur les chats", std::nullopt},
      {"démarre la voiture", std::nullopt},
      {"ouvre la fenêtre stp", std::nullopt},
      {"ne lance pas firefox", std::nullopt},
      {"lance pas firefox", std::nullopt},
      {"tu peux pas lancer firefox", std::nullopt},
      {"lance", std::nullopt},
      {"lance moi", std::nullopt},
      {"relance steam", std::nullopt},
      {"couvre-feu à paris", std::nullopt},
      {"bonjour", std::nullopt},
  };
  // An expected nullopt also fails the case if any name comes back.
  for (const auto& [line, name] : cases) EXPECT_EQ(forgiving_application_name(line), name) << line;
}

// forgiving_expression takes the arithmetic out of a sentence after "calcule" or "combien
// font/fait", or from number words ("fois", "divisé par", "multiplié par", "plus"), which become
// spaced symbols. An expression already in symbols is returned as typed, so "7-2" keeps no spaces.
// Extra words before the numbers, a non-number after the operator or a missing side give nullopt.
TEST(ForgivingPhrasing, ArithmeticInASentenceForTheCalculator) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"calcule 7 * 6", "7 * 6"},
      {"combien font 12 * 3", "12 * 3"},
      {"combien fait 12 * 3 ?", "12 * 3"},
      {"12 fois 3", "12 * 3"},
      {"10 divisé par 4", "10 / 4"},
      {"7 multiplié par 6 ça fait combien", "7 * 6"},
      {"combien font 7-2", "7-2"},
      {"3 plus 4 stp", "3 + 4"},
      {"2+2", "2+2"},
      {"calcule la distance de 5 * 3", std::nullopt},
      {"météo sur 5 jours", std::nullopt},
      {"il a 12 fois raison", std::nullopt},
      {"calcule", std::nullopt},
      {"12 fois", std::nullopt},
  };
  for (const auto& [line, expression] : cases) EXPECT_EQ(forgiving_expression(line), expression) << line;
}

// A help request must be the whole line, with at most "moi", "svp", "!" or a set phrase around it.
// "aide moi à calculer" and "aider" are refused, and "?" alone is no forgiving help request.
TEST(ForgivingPhrasing, HelpAndSelfQuestionsAsWholeLines) {
  for (const std::string_view line : {"aide", "aide-moi", "aide moi !", "aidez-moi svp", "help", "j'ai besoin d'aide"})
    EXPECT_TRUE(is_forgiving_help_request(line)) << line;
  for (const std::string_view line : {"aide moi à calculer", "aider", "?"}) EXPECT_FALSE(is_forgiving_help_request(line)) << line;
  // Self-questions are accepted with the vous form and with a curly apostrophe, while "qui est là"
  // asks about someone else.
  for (const std::string_view line : {"qui es-tu ?", "qui êtes-vous", "présente-toi", "comment tu t’appelles ?"})
    EXPECT_TRUE(is_forgiving_about_request(line)) << line;
  EXPECT_FALSE(is_forgiving_about_request("qui est là"));
}

}  // namespace
}  // namespace orvane
