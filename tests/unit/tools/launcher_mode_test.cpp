// Launcher mode: the menu as printed, every kind of answer, and the way back to the loop.
#include "tools/launcher_mode.hpp"

#include <gtest/gtest.h>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

// The sites come from the build settings, so the expected menu follows whatever the build defines.
const std::string SITE = ORVANE_PROJECT_SITE;
const std::string STORE = ORVANE_STORE_SITE;

TEST(MenuChoice, DigitsWithOneOptionalPlusAndNothingElse) {
  struct Case {
    std::string_view answer;
    std::optional<std::uint64_t> choice;
  };
  // One leading plus and leading zeros are accepted. The largest 64-bit value parses, and one more
  // is rejected as overflow. Spaces are not trimmed by the parser: " 1" and "1 " fail.
  const Case cases[] = {
      {"1", 1},
      {"+4", 4},
      {"007", 7},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},  // one past the largest
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"q", std::nullopt},
      {"\xd9\xa1", std::nullopt},  // an Arabic-Indic one is not a digit here
  };
  // The answer is printed in quotes so empty and space cases can be told apart in a failure.
  for (const Case& c : cases) EXPECT_EQ(parse_menu_choice(c.answer), c.choice) << '"' << c.answer << '"';
}

// The exact coloured menu. Each item takes two lines, number, bold name and grey description, then
// its address indented by four spaces. The prompt ends with "> " and no newline.
std::string menu_in_colour() {
  const auto entry = [](std::string_view number, std::string_view name, std::string_view description,
                        const std::string& url) {
    return "\x1b[38;2;200;200;200m" + std::string(number) + "\x1b[0m \x1b[1m" + std::string(name) +
           "\x1b[0m  \x1b[38;2;160;160;160m" + std::string(description) + "\x1b[0m\n    \x1b[38;2;120;120;120m" +
           url + "\x1b[0m\n";
  };
  // Mijotine's address uses the store site, the others the project site.
  return "\n\x1b[1;38;2;100;180;255m=== Mode Launcher Orvane ===\x1b[0m\n" +
         entry(" 1.", "Clefora", "Un gestionnaire de mot de passe", SITE + "/site/clefora/") +
         entry(" 2.", "Gardivo", "Un VPN respectueux de la vie privé", SITE + "/site/gardivo/") +
         entry(" 3.", "Errancia", "Un serveur Minecraft aventure", SITE + "/site/errancia/") +
         entry(" 4.", "Mijotine", "Une APP android pour cuisiner", STORE + "/site/mijotine/") +
         "\x1b[38;2;255;255;0m\nChoisis un numéro (ou 'q' pour quitter) :\x1b[0m\n> ";
}

TEST(LauncherMode, PrintsTheMenuThenLeavesSilentlyOnAQuitWord) {
  // Quit words are trimmed and case-insensitive. Nothing follows the prompt and no page opens.
  for (const std::string_view answer : {"q", "Q", " quit ", "QUITTER"}) {
    testing::FakeWorld world;
    world.input = {std::string(answer)};
    launcher_mode(world.services);
    EXPECT_EQ(world.out.str(), menu_in_colour()) << answer;
    EXPECT_TRUE(world.opened_urls.empty());
  }
}

TEST(LauncherMode, MenuWithoutColours) {
  testing::FakeWorld world;
  world.services.colour = false;
  world.input = {"q"};
  launcher_mode(world.services);
  EXPECT_EQ(world.out.str(),
            "\n=== Mode Launcher Orvane ===\n"
            " 1. Clefora  Un gestionnaire de mot de passe\n    " + SITE + "/site/clefora/\n"
            " 2. Gardivo  Un VPN respectueux de la vie privé\n    " + SITE + "/site/gardivo/\n"
            " 3. Errancia  Un serveur Minecraft aventure\n    " + SITE + "/site/errancia/\n"
            " 4. Mijotine  Une APP android pour cuisiner\n    " + STORE + "/site/mijotine/\n"
            "\nChoisis un numéro (ou 'q' pour quitter) :\n> ");
}

TEST(LauncherMode, EachAnswerKind) {
  // The invalid answer text is written in red and preceded by a blank line.
  const std::string invalid = "\x1b[38;2;255;85;85m\nChoix invalide.\x1b[0m\n";
  const auto opening = [](std::string_view name, const std::string& url) {
    return "\x1b[38;2;100;180;255m\nOuverture de: " + std::string(name) + " (" + url + ")\x1b[0m\n";
  };
  const std::string gardivo = SITE + "/site/gardivo/";
  const std::string mijotine = STORE + "/site/mijotine/";
  // The mode trims spaces, so "  2 " opens Gardivo, unlike the bare parser. 0 and 5 are outside 1
  // to 4. The largest 64-bit value parses but is no item. "2 2" and "qq" are neither a number nor
  // a quit word.
  const struct {
    std::string_view answer;
    std::string after_prompt;
    std::vector<std::string> opened;
  } cases[] = {
      {"2", opening("Gardivo", gardivo), {gardivo}},
      {"  2 ", opening("Gardivo", gardivo), {gardivo}},
      {"02", opening("Gardivo", gardivo), {gardivo}},
      {"+2", opening("Gardivo", gardivo), {gardivo}},
      {"4", opening("Mijotine", mijotine), {mijotine}},
      {"1", opening("Clefora", SITE + "/site/clefora/"), {SITE + "/site/clefora/"}},
      {"-2", invalid, {}},
      {"0", invalid, {}},
      {"5", invalid, {}},
      {"2.0", invalid, {}},
      {"deux", invalid, {}},
      {"", invalid, {}},
      {"+", invalid, {}},
      {"++2", invalid, {}},
      {"2 2", invalid, {}},
      {"２", invalid, {}},  // a fullwidth digit is no digit here
      {"18446744073709551615", invalid, {}},
      {"18446744073709551616", invalid, {}},
      {"qq", invalid, {}},
  };
  for (const auto& c : cases) {
    testing::FakeWorld world;
    world.input = {std::string(c.answer)};
    launcher_mode(world.services);
    EXPECT_EQ(world.out.str(), menu_in_colour() + c.after_prompt) << c.answer;
    EXPECT_EQ(world.opened_urls, c.opened) << c.answer;
  }
}

TEST(LauncherMode, BrowserFailureEndOfInputAndReadFailure) {
  testing::FakeWorld no_browser;
  // Colour is off and the fake browser fails, so the opening line is followed by the plain failure
  // message.
  no_browser.browser_fails = true;
  no_browser.services.colour = false;
  no_browser.input = {"3"};
  launcher_mode(no_browser.services);
  EXPECT_TRUE(no_browser.out.str().ends_with("> \nOuverture de: Errancia (" + SITE +
                                             "/site/errancia/)\n\nImpossible d’ouvrir le navigateur.\n"));

  testing::FakeWorld ended;
  // With no input lines the read fails, and the mode prints the red read failure.
  launcher_mode(ended.services);
  EXPECT_TRUE(ended.out.str().ends_with("> \x1b[38;2;255;85;85mLecture impossible.\x1b[0m\n"));

  testing::FakeWorld broken;
  // A read error gives the same message as the end of input.
  broken.read_error = "Input/output error (os error 5)";
  launcher_mode(broken.services);
  EXPECT_TRUE(broken.out.str().ends_with("> \x1b[38;2;255;85;85mLecture impossible.\x1b[0m\n"));
}

TEST(LauncherMode, EnteredFromTheLoopForOneAnswerOnly) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  // "mode L" and "launcher" each enter the mode for a single answer, after which the loop reads
  // commands again. "mode launcher" reaches the web search offer instead.
  world.input = {"mode L", "1", "launcher", "2", "mode launcher", "n"};
  // run_sync drives the loop until the input runs out.
  const auto ended = testing::run_sync(run_command_loop(session));
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(*ended, Turn::end_of_input);
  EXPECT_EQ(world.opened_urls, (std::vector<std::string>{SITE + "/site/clefora/", SITE + "/site/gardivo/"}));
  const std::string out = world.out.str();
  // "mode launcher" is not the mode: it reaches the web search offer, answered "n".
  EXPECT_TRUE(out.ends_with("\n Marie: \n ✨ Vedidi ✨ Désolé mais votre saisie est erronée. Voulez-vous que je "
                            "recherche sur Internet ? (o/n)\n\n Marie: \n Marie: "))
      << out;
}

TEST(LauncherMode, EndOfInputInTheMenuEndsTheLoopWithoutSpinning) {
  testing::FakeWorld world;
  world.services.colour = false;
  Session session = world.make_session();
  world.input = {"launcher"};
  const auto ended = testing::run_sync(run_command_loop(session));
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(*ended, Turn::end_of_input);
  // After the failed read the loop prints one prompt and ends, rather than entering the menu
  // again.
  EXPECT_TRUE(world.out.str().ends_with("> Lecture impossible.\n\n Marie: ")) << world.out.str();
}

}  // namespace
}  // namespace orvane
