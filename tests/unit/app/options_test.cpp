// The command line read against the options table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.hpp"

namespace orvane {
namespace {

// One accepted command line. The arguments are exactly what parse_options receives, so an empty
// list means no options at all and gives an interactive session.
struct OptionCase {
  const char* name;
  std::vector<std::string_view> arguments;
  // The mode that must win once every argument has been read.
  RunMode mode;
  // The -c and --commande values in the order they were typed, duplicates kept.
  std::vector<std::string> lines;
};

// Cases run in table order. Help outranks version and version outranks command lines, yet the
// lines gathered before the deciding flag are still returned. The word after -c or --commande is
// taken whole, even when it is empty, starts with a dash or names an option. A trailing "--" with
// nothing after it changes nothing.
TEST(ParseOptions, AcceptedCommandLines) {
  const std::vector<OptionCase> cases{
      {"nothing", {}, RunMode::session, {}},
      {"-h", {"-h"}, RunMode::help, {}},
      {"--aide", {"--aide"}, RunMode::help, {}},
      {"--help", {"--help"}, RunMode::help, {}},
      {"/? as on Windows", {"/?"}, RunMode::help, {}},
      {"-V", {"-V"}, RunMode::version, {}},
      {"--version", {"--version"}, RunMode::version, {}},
      {"help wins over the rest", {"-c", "2+2", "-V", "--aide"}, RunMode::help, {"2+2"}},
      {"version wins over lines", {"-c", "2+2", "--version"}, RunMode::version, {"2+2"}},
      {"-c with accents", {"-c", "météo à Saint-Étienne"}, RunMode::one_shot, {"météo à Saint-Étienne"}},
      {"--commande", {"--commande", "quelle heure est-il"}, RunMode::one_shot, {"quelle heure est-il"}},
      {"--commande=", {"--commande=5 * 3"}, RunMode::one_shot, {"5 * 3"}},
      {"glued -c", {"-c2+2"}, RunMode::one_shot, {"2+2"}},
      {"empty value", {"-c", ""}, RunMode::one_shot, {""}},
      {"empty glued value", {"--commande="}, RunMode::one_shot, {""}},
      {"repeated, in order", {"-c", "1+1", "--commande", "heure", "-c", "1+1"}, RunMode::one_shot, {"1+1", "heure", "1+1"}},
      // The value is the next argument whatever it looks like.
      {"value starting with a dash", {"-c", "-5 + 3"}, RunMode::one_shot, {"-5 + 3"}},
      {"value that is an option's name", {"-c", "--version"}, RunMode::one_shot, {"--version"}},
      {"-- after the options", {"-c", "2+2", "--"}, RunMode::one_shot, {"2+2"}},
  };
  // SCOPED_TRACE tags every failure with the case name. Because ASSERT_TRUE returns from the whole
  // test, the first case that fails to parse stops the cases after it.
  for (const OptionCase& test : cases) {
    SCOPED_TRACE(test.name);
    const auto parsed = parse_options(test.arguments);
    // On failure the parser's own message is streamed, which shows why a line meant to be accepted
    // was refused.
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->mode, test.mode);
    EXPECT_EQ(parsed->lines, test.lines);
  }
}

// One refused command line together with the start of the error it must produce.
struct RefusedCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::string_view message;
};

TEST(ParseOptions, RefusedCommandLinesSayWhatIsWrong) {
  const std::vector<RefusedCase> cases{
      {"unknown long option", {"--verbose"}, "orvane : option inconnue « --verbose »"},
      {"unknown short option", {"-x"}, "orvane : option inconnue « -x »"},
      {"flags are not bundled", {"-hV"}, "orvane : option inconnue « -hV »"},
      {"an abbreviation is no name", {"--vers"}, "orvane : option inconnue « --vers »"},
      {"typed control characters are shown, not obeyed", {"--x\x1b]0;pris\a"},
       "orvane : option inconnue « --x\\u{1b}]0;pris\\u{7} »"},
      {"missing value", {"-c"}, "orvane : l’option « -c » attend une ligne"},
      {"missing value of the long form", {"-c", "heure", "--commande"}, "orvane : l’option « --commande » attend une ligne"},
      {"value given to a flag", {"--version=2"}, "orvane : l’option « --version » ne prend pas de valeur"},
      {"value given to a flag's other name", {"--help=x"}, "orvane : l’option « --help » ne prend pas de valeur"},
      {"a word alone", {"météo"}, "orvane : argument inattendu « météo »"},
      {"a lone dash", {"-"}, "orvane : argument inattendu « - »"},
      // After "--" an option's name is only a word.
      {"-- ends the options", {"--", "-V"}, "orvane : argument inattendu « -V »"},
      {"a second --", {"--", "--"}, "orvane : argument inattendu « -- »"},
  };
  for (const RefusedCase& test : cases) {
    SCOPED_TRACE(test.name);
    const auto parsed = parse_options(test.arguments);
    ASSERT_FALSE(parsed);
    // Only the beginning of the message is fixed, so the parser may add more text after it without
    // breaking these cases.
    EXPECT_TRUE(parsed.error().message.starts_with(test.message)) << parsed.error().message;
  }
}

// usage_text takes the configuration path and an optional history path. Passing a history file
// produces the Unix-style help checked first.
TEST(Usage, NamesTheOptionsTheConfigurationAndTheManual) {
  const std::string usage =
      usage_text("/home/marie/assistantorvaneconf.tkt", "/home/marie/.local/state/orvane/historique");
  // Each piece is searched as a substring and streamed when it is missing. The entries cover the
  // option lines, the "--" line, both paths, the manual, the exit codes and the keyless weather
  // setting.
  for (const std::string_view piece : {"-c, --commande LIGNE", "-h, --aide, --help", "-V, --version", "  --  ",
                                       "Configuration : /home/marie/assistantorvaneconf.tkt\n",
                                       "Historique : /home/marie/.local/state/orvane/historique (", "man orvane",
                                       "0 quand tout a réussi, 1 quand une demande a échoué",
                                       "Météo sans clé : service_meteo = open-meteo dans le fichier de configuration\n"})
    EXPECT_NE(usage.find(piece), std::string::npos) << piece;
  // Ending on a newline lets the help be written as is, with no line added by the caller.
  EXPECT_TRUE(usage.ends_with('\n'));
  EXPECT_EQ(version_text(), "orvane 1.0.6\n");
  // Where the console keeps the lines itself, the help says so and names the guide.
  const std::string windows = usage_text("C:\\Users\\Zoé\\assistantorvaneconf.tkt", std::nullopt);
  EXPECT_NE(windows.find("Historique : celui de la console (flèche haut, F7), le temps de la session\n"), std::string::npos);
  EXPECT_NE(windows.find("Manuel : LISEZMOI.txt, à côté du programme\n"), std::string::npos);
  // This variant must name neither the man page nor XDG.
  EXPECT_EQ(windows.find("man orvane"), std::string::npos);
  EXPECT_EQ(windows.find("XDG"), std::string::npos);
}

}  // namespace
}  // namespace orvane
