// Startup and the command loop's own branches, driven through in-memory services.
#include <gtest/gtest.h>

#include <set>

#include "app/command_loop.hpp"
#include "app/startup.hpp"
#include "build_settings.hpp"
#include "platform/files.hpp"
#include "session/phrases.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"
#include "update/version_check.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;
using testing::run_sync;
using testing::TempDir;

// The prompt written before every read by a session from FakeWorld::make_session. It holds the
// default user name between a bold blue code and a reset, so loop output is compared starting from
// it.
const std::string BLUE_PROMPT = "\n \x1b[1;34mMarie: \x1b[0m";

// The assistant's own lines are wrapped in a 24-bit green code and a reset. This builds the
// expected bytes the same way.
std::string green(std::string_view text) { return "\x1b[38;2;0;255;0m" + std::string(text) + "\x1b[0m"; }

// Writes the given configuration into a temporary home and points the fake world at that home, so
// run_main_task reads this text as its configuration file. The folder lives exactly as long as the
// world.
struct StartedWorld {
  TempDir home;
  FakeWorld world;
  explicit StartedWorld(std::string_view config) {
    testing::write_file(home / "assistantorvaneconf.tkt", config);
    world.home = home.path();
  }
  // Runs startup and then the command loop to completion on the fake services, returning the
  // program's result.
  std::expected<void, Failure> run() { return run_sync(run_main_task(world.services)); }
};

// The warning, then the grey line that tells of the keyless service and of the file to name it in.
std::string no_key_warning(const StartedWorld& started) {
  // The path goes through display_path, so the expected hint shows the file exactly as the program
  // prints it.
  return "⚠️  Aucune vraie clé API renseignée. La météo ne sera pas affichée.\n"
         "\x1b[38;2;120;120;120mAstuce : « service_meteo = open-meteo » dans le fichier de configuration (" +
         display_path(started.home / "assistantorvaneconf.tkt") + ") donne la météo sans clé.\x1b[0m\n";
}

// The boundaries fix the range: hours 6 to 17 give Bonjour, and every other hour, 5 and 18
// included, gives Bonsoir.
TEST(Startup, GreetingWordFollowsTheLocalHour) {
  EXPECT_EQ(time_greeting(5), "Bonsoir");
  EXPECT_EQ(time_greeting(6), "Bonjour");
  EXPECT_EQ(time_greeting(17), "Bonjour");
  EXPECT_EQ(time_greeting(18), "Bonsoir");
  EXPECT_EQ(time_greeting(0), "Bonsoir");
  EXPECT_EQ(time_greeting(23), "Bonsoir");
}

// With logo and animation off, the output holds only the banner, the greeting and the prompt. At
// hour 18 the greeting is Bonsoir. The newline after the last prompt comes once input runs out,
// since the bare loop in EndOfInputEndsWithoutFarewellOrWait writes none.
TEST(Startup, PrintsEveryStepInOrderWithExactBytes) {
  StartedWorld started(
      "afficher_le_logo = non\nafficher_simulation_chargement = non\nvotre_nom = Marie\naide_vocale = oui\n");
  started.world.random_values = {4};  // the fifth greeting prompt
  started.world.time = LocalTime{18, 0, 0};
  ASSERT_TRUE(started.run());
  EXPECT_EQ(started.world.out.str(),
            "\x1b[38;2;120;120;120mAssistant Orvane, tous droits réservés à son créateur (v_l_" ORVANE_VERSION ").\x1b[0m \n" +
                green(" \n Bonsoir Marie, bienvenue sur l'assistant Orvane !") + "\n" +
                green("\n Et bien commençons veux tu ? Comment puis-je rendre votre journée meilleure ?") + "\n" +
                "\n \x1b[1;34mMarie: \x1b[0m\n");
  EXPECT_EQ(started.world.err.str(), no_key_warning(started));
  // The spoken form of the opening line drops the question mark and ends with the user's name
  // instead.
  EXPECT_EQ(started.world.spoken,
            std::vector<std::string>{"Et bien commençons veux tu ? Comment puis-je rendre votre journée meilleure Marie"});
  // The voice rate is set once, at startup.
  EXPECT_EQ(started.world.rates, std::vector<double>{1.33});
  // No animation means no pauses.
  EXPECT_TRUE(started.world.sleeps.empty());
}

// Whoever named a service has made the choice: the warning stands alone. The keyless service
// needs no warning at all, and shows the startup weather with no key.
TEST(Startup, TheKeylessHintOnlyForThoseWhoHaveNotChosen) {
  // A named service without a key gives the warning alone, with no hint line.
  StartedWorld named("afficher_le_logo = non\nafficher_simulation_chargement = non\nservice_meteo = openweathermap\n");
  ASSERT_TRUE(named.run());
  EXPECT_EQ(named.world.err.str(), "⚠️  Aucune vraie clé API renseignée. La météo ne sera pas affichée.\n");

  // The loopback server answers only the geocoding search and the forecast. The service name is
  // spelled differently from the hint here, and the startup weather still works.
  testing::WeatherServer server;
  server.answer("/v1/search", {200, testing::weather_fixture("open_meteo_search_londres.json")});
  server.answer("/v1/forecast", {200, testing::weather_fixture("open_meteo_current_londres.json")});
  StartedWorld keyless("afficher_le_logo = non\nafficher_simulation_chargement = non\n"
                       "afficher_la_meteo_au_demarrage = oui\nville_par_defaut = Londres\nservice_meteo = Open-Meteo\n"
                       "serveur_open_meteo = " + server.base() + "\nserveur_geocodage = " + server.base() + "\n");
  ASSERT_TRUE(keyless.run());
  EXPECT_EQ(keyless.world.err.str(), "");
  EXPECT_NE(keyless.world.out.str().find("Météo actuelle pour Londres :"), std::string::npos) << keyless.world.out.str();
  // Exactly two requests, one search and one forecast, are made for the startup weather.
  EXPECT_EQ(server.targets().size(), 2U);
}

// The warning says the weather will not be shown: the startup weather is then not even asked for.
TEST(Startup, NoRealKeyMeansNoStartupWeather) {
  // The server is ready to answer, so an empty target list shows the request was never made rather
  // than that it failed.
  testing::WeatherServer server;
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  StartedWorld started("afficher_le_logo = non\nafficher_simulation_chargement = non\n"
                       "afficher_la_meteo_au_demarrage = oui\napikey =000000000000000\nserveur_meteo = " +
                       server.base() + "\n");
  ASSERT_TRUE(started.run());
  EXPECT_EQ(started.world.err.str(), no_key_warning(started));
  EXPECT_EQ(started.world.out.str().find("Affichage automatique"), std::string::npos) << started.world.out.str();
  EXPECT_TRUE(server.targets().empty());
}

// Names from the file are printed on every turn; none of their controls reaches the terminal.
TEST(Startup, NamesFromTheFileArePrintedWithoutControls) {
  StartedWorld started("afficher_le_logo = non\nafficher_simulation_chargement = non\n"
                       "apikey = 0123456789abcdef0123456789abcdef\n"
                       "votre_nom = marie\x1b]0;pwned\x07\nnom_de_l_assistant = vedidi\x1b[2J\n");
  started.world.input = {"heure"};
  ASSERT_TRUE(started.run());
  const std::string out = started.world.out.str();
  EXPECT_NE(out.find("marie\\u{1b}]0;pwned\\u{7}"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b]"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
}

// With only a key in the file, the logo and the loading animation are on by default and voice help
// is off. The three random values become the logo's colour: 1, 2 and 3 give 38;2;1;2;3.
TEST(Startup, LogoAndAnimationWhenAbsentFromTheFile) {
  StartedWorld started("apikey = 0123456789abcdef0123456789abcdef\n");
  started.world.random_values = {1, 2, 3};
  ASSERT_TRUE(started.run());
  const std::string out = started.world.out.str();
  EXPECT_TRUE(out.starts_with("\x1b[38;2;1;2;3m\n     ██████╗ ██╗███████╗██╗███████╗██╗   ██╗\n")) << out;
  EXPECT_NE(out.find("╚═════╝ \n            Bienvenue dans l'assistant Orvane\n    \x1b[0m\n"), std::string::npos);
  // Four frames with zero to three dots. The longest is 32 characters plus 3 dots, 35 in all, so
  // the 35 spaces wipe the line before the cursor returns.
  EXPECT_NE(out.find("\rChargement de l'assistant Orvane\rChargement de l'assistant Orvane.\r"
                     "Chargement de l'assistant Orvane..\rChargement de l'assistant Orvane...\r" +
                     std::string(35, ' ') + "\r"),
            std::string::npos);
  // One 1000 ms sleep is expected per frame.
  EXPECT_EQ(started.world.sleeps, std::vector<std::chrono::milliseconds>(4, std::chrono::milliseconds(1000)));
  EXPECT_EQ(started.world.err.str(), "");
  EXPECT_NE(out.find("\x1b[38;2;255;0;0m Aide vocale désactivée.\x1b[0m\n\n"), std::string::npos);
  // An absent user name falls back to Utilisateur.
  EXPECT_NE(out.find("Bonjour Utilisateur, bienvenue"), std::string::npos);
  EXPECT_TRUE(started.world.spoken.empty());
  EXPECT_EQ(started.world.rates, std::vector<double>{1.33});  // the voice exists even when silent
}

TEST(Startup, NamesFallBackOnlyWhenAbsentOrEmpty) {
  // Both names are present but empty. The user name stays empty while the assistant name falls
  // back, and the line that follows is unrecognised, so an error reply is printed.
  StartedWorld started("afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant =\nvotre_nom =\n");
  started.world.input = {"Quelle est la taille de ma bite"};
  ASSERT_TRUE(started.run());
  const std::string out = started.world.out.str();
  // An empty user name leaves only ": " as the prompt; an empty assistant name means Vedidi.
  EXPECT_NE(out.find("\n \x1b[1;34m: \x1b[0m"), std::string::npos);
  EXPECT_NE(out.find("✨ Vedidi ✨ Désolé"), std::string::npos) << out;
}

// sparkle_mark reads the OS variable. Only the first value below hides the sparkle, and a value
// ending in the byte 0xFF keeps it.
TEST(Startup, WindowsTenHidesTheSparkle) {
  FakeWorld world;
  world.environment["OS"] = "Microsoft Windows 10 Pro";
  EXPECT_EQ(sparkle_mark(world.services), "");
  world.environment["OS"] = "Windows_NT";
  EXPECT_EQ(sparkle_mark(world.services), "✨");
  world.environment["OS"] = "Windows 10\xFF";
  EXPECT_EQ(sparkle_mark(world.services), "✨");
}

// Quit words are matched after trimming, including a no-break space, and after lowercasing. The
// farewell is printed and spoken at rate 1.25, followed by one six-second wait. Then the loop
// stops, leaving the second line unread.
TEST(CommandLoop, QuitWordsAfterTrimmingAndLowerCasing) {
  for (const char* line : {"quitter", "  QUITTER ", "Exit", "\texit\u00A0"}) {
    FakeWorld world;
    world.input = {line, "never read"};
    world.random_values = {4};
    Session session = world.make_session();
    const auto ended = run_sync(run_command_loop(session));
    ASSERT_EQ(ended, Turn::quit) << line;
    EXPECT_EQ(world.out.str(), BLUE_PROMPT + green("\n Merci et à la prochaine fois ! Marie.") + "\n");
    EXPECT_EQ(world.rates, std::vector<double>{1.25});
    EXPECT_EQ(world.spoken, std::vector<std::string>{"Merci et à la prochaine fois !"});
    EXPECT_EQ(world.waits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(6)});
    EXPECT_EQ(world.input.size(), 1U);
  }
}

// When input runs out, the loop ends after the prompt with no farewell and no wait.
TEST(CommandLoop, EndOfInputEndsWithoutFarewellOrWait) {
  FakeWorld world;
  Session session = world.make_session();
  EXPECT_EQ(run_sync(run_command_loop(session)), Turn::end_of_input);
  EXPECT_EQ(world.out.str(), BLUE_PROMPT);
  EXPECT_TRUE(world.waits.empty());
}

// A failing read ends the loop with an error: the system message is kept behind a "Erreur de
// lecture: " prefix.
TEST(CommandLoop, ReadFailureIsFatal) {
  FakeWorld world;
  world.read_error = "Input/output error (os error 5)";
  Session session = world.make_session();
  const auto ended = run_sync(run_command_loop(session));
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().text, "Erreur de lecture: Input/output error (os error 5)");
}

// The trigger is found inside the line exactly as typed. The random value picks the reply, which
// is printed in yellow and spoken, and the loop goes back to the prompt. The capitalised line does
// not match and gets the error reply.
TEST(CommandLoop, JokeTriggersAreCaseSensitiveOnTheLineAsTyped) {
  FakeWorld world;
  world.input = {"donne moi la taille de ma bite stp", "n"};
  world.random_values = {6};
  Session session = world.make_session();
  run_sync(run_command_loop(session));
  EXPECT_TRUE(world.out.str().starts_with(
      BLUE_PROMPT + "\n \x1b[38;2;255;255;0m✨ Vedidi ✨ Microscopique… et encore, je suis gentil.\x1b[0m\n" + BLUE_PROMPT));
  EXPECT_EQ(world.spoken.front(), "Microscopique… et encore, je suis gentil.");

  FakeWorld capitalised;
  capitalised.input = {"Donne moi la taille de ma bite", "n"};
  Session other = capitalised.make_session();
  run_sync(run_command_loop(other));
  EXPECT_NE(capitalised.out.str().find("Désolé mais votre saisie est erronée"), std::string::npos);
}

// The keyword is taken from between the first and last single quotes of UPDATE_AVAILABLE, so the
// test follows whatever word the hint tells users to type.
TEST(CommandLoop, TheKeywordTheUpdateHintNamesStartsTheUpdate) {
  // The word between the quotes of the startup hint, typed as the hint says.
  const std::string_view hint = UPDATE_AVAILABLE;
  const std::size_t open = hint.find('\'');
  const std::size_t close = hint.rfind('\'');
  ASSERT_LT(open, close);
  const std::string keyword(hint.substr(open + 1, close - open - 1));
  EXPECT_NE(keyword, "?");

  FakeWorld world;
  world.input = {keyword};
  Session session = world.make_session();
  session.settings.update_server = "http://127.0.0.1:9";  // nothing listens: the download fails at once
  EXPECT_EQ(run_sync(run_command_loop(session)), Turn::end_of_input);
  // The download message appears and no help page is mentioned, so the keyword started the update
  // rather than another feature.
  EXPECT_NE(world.out.str().find("Téléchargement de la mise à jour en cours…"), std::string::npos) << world.out.str();
  EXPECT_EQ(world.out.str().find("aide.html"), std::string::npos);
}

}  // namespace
}  // namespace orvane
