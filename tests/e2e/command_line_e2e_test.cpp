// The built program driven by its options: help, version, refused command lines and one-shot
// lines with their exit status.
#include <gtest/gtest.h>

#include <chrono>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::TempDir;
using testing::WeatherServer;

// Written as the apikey of every configuration this fixture writes through configure.
constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";

// Each test gets its own home directory and two local servers: weather answers the current-weather
// request with a fixture, and update is kept apart so tests can check whether any version check
// was made.
class CommandLine : public ::testing::Test {
 protected:
  TempDir home;
  WeatherServer weather;
  WeatherServer update;  // answers 404 to everything, and counts what it was asked

  CommandLine() {
    // Only this target is given an answer, and it is registered in the constructor so it is in
    // place before any run.
    weather.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  }

  // The update server is always the fixture's own, so its targets record every version check;
  // extra lines go after the fixed ones, and a second call changes what the next run reads, as the
  // configured-mode test needs.
  void configure(std::string_view weather_base, std::string_view extra = "") {
    testing::write_config(home.path(), "nom_de_l_assistant = Vedidi\nvotre_nom = Marie\napikey = " + std::string(KEY) +
                                           "\nserveur_meteo = " + std::string(weather_base) +
                                           "\nserveur_mise_a_jour = " + update.base() + "\n" + std::string(extra));
  }

  // Each run starts the built program with HOME in the temporary directory, so the configuration
  // and any created file land there, NO_COLOR for plain output that compares byte for byte, and TZ
  // fixed to UTC; the time limit defaults to 60 seconds.
  ProgramRun run(std::vector<std::string> arguments, std::string input = "",
                 std::chrono::seconds time_limit = std::chrono::seconds(60)) {
    arguments.insert(arguments.begin(), ORVANE_BINARY);
    return testing::run_program(arguments, ProgramSetup{.input = std::move(input),
                                                        .environment = {{"HOME", home.path().string()},
                                                                        {"NO_COLOR", "1"},
                                                                        {"TZ", "UTC"}},
                                                        .time_limit = time_limit});
  }
};

// Every help spelling and both version spellings must exit 0 with stdout only, and none of them
// may create the configuration in the home.
TEST_F(CommandLine, HelpAndVersionAnswerAtOnceAndTouchNothing) {
  for (const char* option : {"-h", "--aide", "--help"}) {
    const auto ran = run({option});
    EXPECT_EQ(ran.status, 0) << option;
    EXPECT_TRUE(ran.out.starts_with("Utilisation : orvane [OPTION]...\n")) << ran.out;
    EXPECT_NE(ran.out.find("assistantorvaneconf.tkt"), std::string::npos);
    EXPECT_EQ(ran.err, "");
  }
  for (const char* option : {"-V", "--version"}) {
    const auto ran = run({option});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, "orvane 1.0.6\n");
  }
  EXPECT_FALSE(std::filesystem::exists(home / "assistantorvaneconf.tkt")) << "no configuration is created";
}

// With XDG_STATE_HOME set, the help must name the history under state/orvane/historique, followed
// by an opening parenthesis.
TEST_F(CommandLine, HelpNamesTheHistoryFileWhereItReallyIs) {
  const auto state = home / "etat";
  const auto ran = testing::run_program(
      {ORVANE_BINARY, "--aide"},
      ProgramSetup{.environment = {{"HOME", home.path().string()}, {"XDG_STATE_HOME", state.string()}}});
#ifdef _WIN32
  // The console reads and recalls the lines itself: there is no file to name, nor a manual page.
  EXPECT_NE(ran.out.find("Historique : celui de la console"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("Manuel : LISEZMOI.txt"), std::string::npos) << ran.out;
#else
  // make_preferred gives the separators of the host, so the expected text matches the path as that
  // system writes it.
  const std::string file = (state / "orvane" / "historique").make_preferred().string();
  EXPECT_NE(ran.out.find("Historique : " + file + " ("), std::string::npos) << ran.out;
#endif
  // The way Windows users ask, on both systems.
  const auto asked = testing::run_program({ORVANE_BINARY, "/?"}, ProgramSetup{.environment = {{"HOME", home.path().string()}}});
  EXPECT_EQ(asked.status, 0);
  EXPECT_TRUE(asked.out.starts_with("Utilisation : orvane")) << asked.out;
}

// A refused command line exits 2, writes nothing on stdout, and puts the reason first on stderr
// followed by the usage. After --, -V is no longer an option, so it is refused as a stray
// argument.
TEST_F(CommandLine, RefusedCommandLinesGiveTheReasonAndTheUsageOnStandardError) {
  const std::vector<std::pair<std::vector<std::string>, std::string_view>> cases{
      {{"--bavard"}, "orvane : option inconnue « --bavard »\n\nUtilisation : orvane"},
      {{"-c"}, "orvane : l’option « -c » attend une ligne\n\nUtilisation : orvane"},
      {{"quelle", "heure"}, "orvane : argument inattendu « quelle »"},
      {{"--", "-V"}, "orvane : argument inattendu « -V »"},
  };
  for (const auto& [arguments, message] : cases) {
    const auto ran = run(arguments);
    EXPECT_EQ(ran.status, 2) << message;
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(ran.err.starts_with(message)) << ran.err;
    EXPECT_NE(ran.err.find("-c, --commande LIGNE"), std::string::npos);
  }
}

// Both spellings of the option are used, -c with its line apart and --commande= joined; the lines
// run in order and their outputs follow each other with nothing in between.
TEST_F(CommandLine, OneShotLinesPrintExactlyWhatTheSessionPrintsForThem) {
  configure(weather.base());
  const auto ran = run({"-c", "2+2", "--commande=météo à saint étienne"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out,
            "\n ✨ Vedidi ✨ Voici le résultat à votre calcul : 2 + 2 = 4\n"
            "\n Météo actuelle pour Saint-Étienne :\n"
            "\n Température : 13°C\n"
            "\n Description : ciel dégagé ☀️\n"
            "\n Humidité : 58%\n"
            "\n Pression : 1021 hPa\n"
            "\n Vitesse du vent : 3.6 m/s\n"
            "\n Direction du vent : 320°\n");
  EXPECT_EQ(ran.err, "");
  EXPECT_TRUE(update.targets().empty()) << "one-shot runs make no version check";
}

// The unaccented line gives no weather report in the default mode; once comprehension_souple is
// set, the same line is read as the weather command for Saint-Étienne.
TEST_F(CommandLine, OneShotLinesAreReadInTheConfiguredMode) {
  configure(weather.base());
  const auto strict = run({"-c", "meteo saint etienne"});
  EXPECT_EQ(strict.out.find("Météo actuelle"), std::string::npos) << strict.out;
  configure(weather.base(), "comprehension_souple = oui\n");
  const auto forgiving = run({"-c", "meteo saint etienne"});
  EXPECT_EQ(forgiving.status, 0);
  EXPECT_NE(forgiving.out.find("Météo actuelle pour Saint-Étienne"), std::string::npos) << forgiving.out;
}

// quitter stops the list, so 3*3 never runs, and the output ending on the first result shows that
// no farewell is printed.
TEST_F(CommandLine, AQuitWordEndsTheLinesAtOnceWithoutAFarewell) {
  configure(weather.base());
  const auto ran = run({"-c", "2+2", "-c", "quitter", "-c", "3*3"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(ran.out.ends_with("2 + 2 = 4\n")) << ran.out;
}

// No configure call here: the run creates the configuration itself, with the default assistant
// name, and warns on stderr that no real API key is set; none of the session's opening texts
// appear in one-shot mode.
TEST_F(CommandLine, FirstRunCreatesTheConfigurationAsTheSessionDoes) {
  const auto ran = run({"-c", "quelle heure est-il"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_TRUE(ran.out.starts_with("Le fichier assistantorvaneconf.tkt a été créé à : ")) << ran.out;
  EXPECT_NE(ran.out.find("✨ Didoze ✨ L'heure actuelle est "), std::string::npos) << ran.out;
  EXPECT_NE(ran.err.find("Aucune vraie clé API renseignée"), std::string::npos);
  for (const std::string_view skipped : {"Chargement", "Aide vocale", "bienvenue", "tous droits", "utilisateur:"})
    EXPECT_EQ(ran.out.find(skipped), std::string::npos) << skipped;
}

// name labels the trace, line is the one-shot line, and shown is a fragment expected on stdout.
struct FailureCase {
  const char* name;
  std::string line;
  std::string_view shown;
};

TEST_F(CommandLine, AFailedFeatureMakesTheStatusOne) {
  // Nothing listens on port 9 of the loopback.
  configure("http://127.0.0.1:9");
  // Every case runs with the weather server at a closed port; each failing feature must still exit
  // 1 and print its reason.
  const std::vector<FailureCase> cases{
      {"weather connection", "météo à pau", "Erreur : impossible de se connecter à Internet."},
      {"forecast without a city", "météo sur 5 jours", "Ville introuvable dans la requête."},
      {"calculation error", "2/0", "Division par zéro impossible"},
      {"update failure", "mise à jour", "Erreur pendant la mise à jour : Téléchargement impossible (HTTP 404"},
  };
  for (const FailureCase& test : cases) {
    SCOPED_TRACE(test.name);
    // The single input line is neither yes nor no, so any question a feature asks meets the
    // reminder and then the end of input, which declines.
    const auto ran = run({"-c", test.line}, "peut-être\n");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.out.find(test.shown), std::string::npos) << ran.out;
  }
}

// Apart, each with its own time: a name found nowhere is looked for on every drive, and under
// Wine one drive is the whole host.
TEST_F(CommandLine, AnApplicationFoundNowhereMakesTheStatusOne) {
  configure("http://127.0.0.1:9");
  const auto ran = run({"-c", "lance applicationquinexistepas"}, "", std::chrono::seconds(170));
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.out.find("Aucune application trouvée pour 'applicationquinexistepas'"), std::string::npos) << ran.out;
}

TEST_F(CommandLine, AnApplicationNameHoldingATerminalSequenceIsShownEscaped) {
  configure("http://127.0.0.1:9");
  const auto ran = run({"-c", "lance nom\x1b]0;titre\x07"}, "", std::chrono::seconds(170));
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.out.find("Aucune application trouvée pour 'nom\\u{1b}]0;titre\\u{7}'"), std::string::npos) << ran.out;
}

// A server with no answers makes the weather line fail between two successful calculations, and
// that one failure makes the status of the whole run 1.
TEST_F(CommandLine, WeatherStatusFailureAmongSuccessesStillFails) {
  WeatherServer empty;  // 404 for every city
  configure(empty.base());
  const auto ran = run({"-c", "1+1", "-c", "météo à nullepart", "-c", "2+2"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.out.find("Impossible de trouver la ville 'nullepart'"), std::string::npos) << ran.out;
  // Every line runs, whatever happened to the one before.
  EXPECT_NE(ran.out.find("2 + 2 = 4"), std::string::npos) << ran.out;
}

TEST_F(CommandLine, QuestionsReadTheirAnswerAndTheEndOfInputDeclines) {
  configure(weather.base());
  // With no input at all, the o/n question asked for bof reads the end of input, which declines,
  // and the next line still runs.
  const auto declined = run({"-c", "bof", "-c", "3*3"});
  EXPECT_EQ(declined.status, 0);
  EXPECT_NE(declined.out.find("(o/n)\n\n Marie: \n\n ✨ Vedidi ✨ Voici le résultat à votre calcul : 3 * 3 = 9\n"),
            std::string::npos)
      << declined.out;
  // A plain n also declines, with status 0.
  const auto answered = run({"-c", "bof"}, "n\n");
  EXPECT_EQ(answered.status, 0);
  // An answer that is neither yes nor no is followed by the next one, as the user would type it
  // after the reminder; the end of input still declines.
  for (const std::string_view answers : {"peut-être\nouais\nn\n", "peut-être\n"}) {
    SCOPED_TRACE(answers);
    const auto retried = run({"-c", "bof", "-c", "3*3"}, std::string(answers));
    EXPECT_EQ(retried.status, 0);
    EXPECT_NE(retried.out.find("(o/n)\n\n Marie: \n ✨ Vedidi ✨ Merci de répondre par 'o' (oui) ou 'n' (non).\n\n Marie: "),
              std::string::npos)
        << retried.out;
    EXPECT_NE(retried.out.find("3 * 3 = 9"), std::string::npos) << retried.out;
  }
  // In the launcher menu, q leaves with status 0, while a choice of 9 prints Choix invalide. and
  // gives status 1.
  const auto menu_left = run({"-c", "launcher"}, "q\n");
  EXPECT_EQ(menu_left.status, 0);
  const auto menu_wrong = run({"-c", "launcher"}, "9\n");
  EXPECT_EQ(menu_wrong.status, 1);
  EXPECT_NE(menu_wrong.out.find("Choix invalide."), std::string::npos);
}

}  // namespace
}  // namespace orvane
