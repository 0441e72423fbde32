// The built program, started as a user would start it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <regex>

#include "support/eventually.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

constexpr std::string_view KEY_WARNING = "⚠️  Aucune vraie clé API renseignée. La météo ne sera pas affichée.\n";

TEST(FirstStart, CreatesTheFileShowsLogoAndAnimationAndWarns) {
  TempDir home;
  // The new file names no update server, so the check goes to the default one: through the runs'
  // proxy, where nothing listens, it fails at once and never leaves the machine. Wine's WinHTTP
  // takes its proxy from http_proxy, for every scheme, and knows no exceptions: this run, which
  // serves nothing, names it itself.
  const auto run = testing::run_orvane(
      ProgramSetup{.environment = {{"HOME", home.path().string()}, {"http_proxy", std::string(testing::NOWHERE)}}});
  EXPECT_EQ(run.status, 0);
  const std::string config_path = (home / "assistantorvaneconf.tkt").string();
  EXPECT_TRUE(run.out.starts_with("Le fichier assistantorvaneconf.tkt a été créé à : " + config_path + "\n"));
  EXPECT_NE(run.out.find("\x1b[38;2;"), std::string::npos);
  EXPECT_NE(run.out.find("     ██████╗ ██╗███████╗██╗███████╗██╗   ██╗\n"), std::string::npos);
  EXPECT_NE(run.out.find("\rChargement de l'assistant Orvane...\r" + std::string(35, ' ') + "\r"), std::string::npos);
  EXPECT_NE(run.out.find("\x1b[38;2;255;0;0m Aide vocale désactivée.\x1b[0m\n\n"), std::string::npos);
  EXPECT_NE(run.out.find(", bienvenue sur l'assistant Orvane !"), std::string::npos);
  EXPECT_EQ(run.err, std::string(KEY_WARNING) +
                         "\x1b[38;2;120;120;120mAstuce : « service_meteo = open-meteo » dans le fichier de "
                         "configuration (" + config_path + ") donne la météo sans clé.\x1b[0m\n");
#ifndef _WIN32
  // On Windows the file takes the access list of the profile folder it sits in.
  struct stat info {};
  ASSERT_EQ(::stat(config_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
#endif
}

TEST(Startup, QuietStartIsExactWithoutColours) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  const auto run = testing::run_orvane(
      ProgramSetup{.environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::regex transcript(
      " Aide vocale désactivée\\.\n\n"
      "Assistant Orvane, tous droits réservés à son créateur \\(v_l_1\\.0\\.6\\)\\. \n"
      " \n Bon(jour|soir) Marie, bienvenue sur l'assistant Orvane !\n"
      "\n [^\n]+ \\?\n"
      "\n Marie: \n");
  EXPECT_TRUE(std::regex_match(run.out, transcript)) << run.out;
}

TEST(Startup, ConfigurationFailuresStopWithTheirMessage) {
  TempDir home;
  std::filesystem::create_directory(home / "assistantorvaneconf.tkt");
  const auto folder = testing::run_orvane(ProgramSetup{.environment = {{"HOME", home.path().string()}}});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.out, "");
  EXPECT_EQ(folder.err, "Impossible d’ouvrir le fichier de config: Est un dossier (os error 21)\n");

  TempDir other;
  testing::write_config(other.path(), "votre_nom = Zo\xE9\n");
  const auto invalid = testing::run_orvane(ProgramSetup{.environment = {{"HOME", other.path().string()}}});
  EXPECT_EQ(invalid.status, 1);
  EXPECT_TRUE(invalid.err.starts_with("Erreur lecture ligne")) << invalid.err;
}

TEST(CommandLoop, QuitWordsEndWithAFarewellAndStatusZero) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  // The one run with the real durations: the farewell's pause is six seconds, not a tenth of it.
  const auto start = std::chrono::steady_clock::now();
  const auto run = testing::run_orvane(ProgramSetup{
      .input = "  QUITTER  \nnever read\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {testing::TIME_SCALE_VARIABLE, "1"}}});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  EXPECT_EQ(run.status, 0);
  const std::regex ending("[\\s\\S]*\n Marie: \n [^\n]+ Marie\\.\n$");
  EXPECT_TRUE(std::regex_match(run.out, ending)) << run.out;
}

TEST(CommandLoop, SearchOfferOpensTheEncodedSearchAndEndOfInputEndsCleanly) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  // The desktop's opener is stood in for by a script that records its arguments in its working
  // folder. Under Wine the shell hands addresses to the host's xdg-open, and the test's
  // environment puts the same script first on the host's PATH.
  if (!testing::opener_can_be_stood_in()) GTEST_SKIP() << "on Windows itself the search would open the real browser";
  std::filesystem::create_directory(home / "bin");
  testing::write_script(home / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> opened\n");
  const auto run = testing::run_orvane(ProgramSetup{.input = "Tom & Jerry #1 été\xff\no\n",
                                                    .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}},
                                                    .path_first = {home / "bin"},
                                                    .working_folder = home.path()});
  EXPECT_EQ(run.status, 0);
  // Wine's shell starts the opener on its own, and it may write a moment after the assistant ends.
  std::string opened;
  (void)testing::eventually([&] {
    opened = testing::read_file(home / "opened");
    return opened.ends_with('\n');
  });
  EXPECT_EQ(opened, "https://duckduckgo.com/?q=Tom%20%26%20Jerry%20%231%20%C3%A9t%C3%A9%EF%BF%BD\n");
  EXPECT_TRUE(run.out.ends_with(
      "\n ✨ Vedidi ✨ Désolé mais votre saisie est erronée. Voulez-vous que je recherche sur Internet ? (o/n)\n"
      "\n Marie: "
      "\n ✨ Vedidi ✨ Parfait. Je lance une recherche sur le navigateur.\n"
      "\n ✨ Vedidi ✨ J'espère que vous trouverez ce que vous cherchez !\n"
      "\n Marie: \n"))
      << run.out;
}

}  // namespace
}  // namespace orvane
