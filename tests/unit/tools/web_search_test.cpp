// The web search offer: its answers, the address it opens, and how it ends.
#include "tools/web_search.hpp"

#include <gtest/gtest.h>

#include "support/fake_services.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;
using testing::run_sync;

// This is the whole screen for the question, ending with the prompt for the answer. Its colour
// sequences stay in because this fixture leaves colour on.
const std::string OFFER =
    "\n \x1b[38;2;255;255;0m✨ Vedidi ✨ Désolé mais votre saisie est erronée. Voulez-vous que je recherche sur "
    "Internet ? (o/n)\x1b[0m\n\n \x1b[1;34mMarie\x1b[0m: ";
const std::string SPOKEN_OFFER = "Désolé mais votre saisie est eronne. Voulez-vous que je recherche sur Internet ? (o/n)";

struct Offer {
  FakeWorld world;
  // session is declared after world, so world is built first and make_session can use it.
  Session session = world.make_session();
  // Each Offer is built fresh, so output, opened addresses, waits and speech hold one run only.
  // With no answer the input stays empty, which the fake reads as end of input.
  std::expected<Turn, Failure> run(std::string line, std::optional<std::string> answer) {
    session.line = std::move(line);
    if (answer) world.input = {*answer};
    return run_sync(web_search_offer(session));
  }
};

TEST(WebSearchOffer, YesOpensTheWholeLineAfterFiveSeconds) {
  // Answers are trimmed and their case is ignored, so " OUI " counts as yes.
  for (const char* answer : {"o", " OUI ", "O"}) {
    Offer offer;
    ASSERT_EQ(offer.run("Recette Tarte Tatin", answer), Turn::next);
    EXPECT_EQ(offer.world.out.str(),
              OFFER +
                  "\n \x1b[38;2;100;180;255m✨ Vedidi ✨ Parfait. Je lance une recherche sur le navigateur.\x1b[0m\n"
                  "\n \x1b[38;2;100;180;255m✨ Vedidi ✨ J'espère que vous trouverez ce que vous cherchez !\x1b[0m\n");
    // The whole line goes into the query, with its spaces encoded as %20.
    EXPECT_EQ(offer.world.opened_urls, std::vector<std::string>{"https://duckduckgo.com/?q=Recette%20Tarte%20Tatin"});
    // The offer makes one wait of 5 s, recorded in milliseconds.
    EXPECT_EQ(offer.world.waits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(5)});
    EXPECT_EQ(offer.world.spoken,
              (std::vector<std::string>{SPOKEN_OFFER, " Parfait. Je lance une recherche sur le navigateur.",
                                        "J'espère que vous trouverez ce que vous cherchez !"}));
  }
}

TEST(WebSearchOffer, NoReturnsSilently) {
  for (const char* answer : {"n", "NON", "  non"}) {
    Offer offer;
    ASSERT_EQ(offer.run("quitter maintenant", answer), Turn::next);
    EXPECT_EQ(offer.world.out.str(), OFFER);
    EXPECT_TRUE(offer.world.opened_urls.empty());
  }
}

TEST(WebSearchOffer, OtherAnswersGetTheReminderOnce) {
  // Anything but o/oui/n/non gets the reminder once, even near misses ("ouais", "o.") or an empty
  // answer. The question is not asked again, and the turn still moves on.
  for (const char* answer : {"peut-être", "", "ouais", "o.", "yes"}) {
    Offer offer;
    ASSERT_EQ(offer.run("x", answer), Turn::next);
    EXPECT_EQ(offer.world.out.str(),
              OFFER + "\n \x1b[38;2;255;85;85m✨ Vedidi ✨ Merci de répondre par 'o' (oui) ou 'n' (non).\x1b[0m\n");
    EXPECT_TRUE(offer.world.opened_urls.empty());
    EXPECT_TRUE(offer.world.waits.empty());
  }
}

TEST(WebSearchOffer, BrowserFailureIsShownAndSpoken) {
  Offer offer;
  offer.world.browser_fails = true;
  ASSERT_EQ(offer.run("x", "o"), Turn::next);
  EXPECT_TRUE(offer.world.out.str().ends_with(
      "\n \x1b[38;2;255;0;0m✨ Vedidi ✨ Impossible d'ouvrir le navigateur.\x1b[0m\n"));
  EXPECT_EQ(offer.world.spoken.back(), "Impossible d'ouvrir le navigateur");
}

// End of input ends the session, not just the turn. A read error becomes a Failure whose text puts
// a fixed prefix before the system message.
TEST(WebSearchOffer, EndOfInputAndReadFailure) {
  Offer ended;
  EXPECT_EQ(ended.run("x", std::nullopt), Turn::end_of_input);
  Offer broken;
  broken.world.read_error = "Bad file descriptor (os error 9)";
  const auto failed = broken.run("x", std::nullopt);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Erreur lecture confirmation: Bad file descriptor (os error 9)");
}

// Letters, digits and "1"/"100" stay as they are. Each other character shown is percent-encoded: &
// as %26, + as %2B, # as %23, % itself as %25, and é as its two UTF-8 bytes %C3%A9. An empty line
// leaves the query empty.
TEST(WebSearchOffer, AddressKeepsEveryCharacterOfTheLine) {
  EXPECT_EQ(search_address(""), "https://duckduckgo.com/?q=");
  EXPECT_EQ(search_address("tom & jerry"), "https://duckduckgo.com/?q=tom%20%26%20jerry");
  EXPECT_EQ(search_address("c++ #1 100%"), "https://duckduckgo.com/?q=c%2B%2B%20%231%20100%25");
  EXPECT_EQ(search_address("Mongolie é"), "https://duckduckgo.com/?q=Mongolie%20%C3%A9");
}

}  // namespace
}  // namespace orvane
