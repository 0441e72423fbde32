// The built program in the conditions launchers, pipes and terminals put it in: standard
// streams closed at start, a file-size limit, output read through a pipe while the program
// waits, and a download ended by the signal of a closed terminal or of a kill.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <set>

#include "config/config.hpp"
#include "support/eventually.hpp"
#include "support/loopback_server.hpp"
#include "support/run_program.hpp"
#include "support/started_program.hpp"
#include "support/temp_dir.hpp"
#include "update/download.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::StartedProgram;
using testing::TempDir;

// Lets a server's handler go at the end of a test, however it ends, before the server waits
// for its connections.
struct Release {
  std::atomic<bool>& flag;
  ~Release() { flag = true; }
};

std::set<std::string> entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// --- standard streams closed at start ------------------------------------------------------------

TEST(ProcessConditions, ClosedInputReadsAsEmptyInput) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  const auto run = testing::run_orvane(ProgramSetup{
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}, .closed_descriptors = {0}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The first prompt meets the end of input: no line was read, so nothing was offered.
  EXPECT_TRUE(run.out.ends_with(" ?\n\n Marie: \n")) << run.out;
  EXPECT_EQ(run.out.find("recherche"), std::string::npos) << run.out;
}

TEST(ProcessConditions, AllStandardStreamsClosedStillWriteTheConfigurationWhole) {
  TempDir home;
  const auto run = testing::run_orvane(ProgramSetup{
      .environment = {{"HOME", home.path().string()}}, .closed_descriptors = {0, 1, 2}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testing::read_file(home / "assistantorvaneconf.tkt"), DEFAULT_CONFIG_CONTENTS);
  EXPECT_EQ(entries(home.path()), std::set<std::string>{"assistantorvaneconf.tkt"});
}

// --- the configuration's first writing fails ------------------------------------------------------

TEST(ProcessConditions, OutputThatCannotBeWrittenIsAFailureToldOnStandardError) {
  TempDir home;
  testing::write_file(home / "assistantorvaneconf.tkt", testing::quiet_config());
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"-c", "12 * 4"}, {"--version"}, {"--help"}}) {
    std::vector<std::string> command{ORVANE_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto run = testing::run_program(
        command, ProgramSetup{.environment = {{"HOME", home.path().string()}}, .output_file = "/dev/full"});
    EXPECT_EQ(run.status, 1) << arguments.front();
    EXPECT_NE(run.err.find("sortie standard"), std::string::npos) << run.err;
  }
}

TEST(ProcessConditions, PathsArePrintedWithoutTheTerminalSequencesInTheirNames) {
  TempDir base;
  const auto home = base / "marie\x1b]0;titre\x07";
  std::filesystem::create_directories(home);
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--aide"}, {"-c", "2+2"}}) {
    std::vector<std::string> command{ORVANE_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto run =
        testing::run_program(command, ProgramSetup{.environment = {{"HOME", home.string()}, {"NO_COLOR", "1"}}});
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("marie\\u{1b}]0;titre\\u{7}"), std::string::npos) << run.out;
  }
}

TEST(ProcessConditions, FileSizeLimitLeavesNoConfigurationAndTheNextStartWritesIt) {
  TempDir home;
  const std::map<std::string, std::string> environment{{"HOME", home.path().string()}, {"NO_COLOR", "1"}};
  // As `ulimit -f 0` would: every write to a file fails.
  const auto limited = testing::run_program({"/usr/bin/prlimit", "--fsize=0", ORVANE_BINARY},
                                            ProgramSetup{.input = "5 + 3\n", .environment = environment});
  EXPECT_EQ(limited.status, 1) << limited.err;
  EXPECT_EQ(limited.err, "Erreur lors de l’écriture des valeurs par défaut: Fichier trop volumineux (os error 27)\n");
  EXPECT_TRUE(entries(home.path()).empty());

  const auto next = testing::run_orvane(ProgramSetup{.input = "5 + 3\n", .environment = environment});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(next.out.starts_with("Le fichier assistantorvaneconf.tkt a été créé à : " +
                                   (home / "assistantorvaneconf.tkt").string() + "\n"))
      << next.out;
  EXPECT_EQ(testing::read_file(home / "assistantorvaneconf.tkt"), DEFAULT_CONFIG_CONTENTS);
}

// --- output on a pipe is readable while the program waits ----------------------------------------

TEST(ProcessConditions, TextBeforeTheSearchPauseIsReadableDuringThePause) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  std::filesystem::create_directories(home / "bin");
  testing::write_script(home / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened\"\n");
  StartedProgram program({ORVANE_BINARY}, ProgramSetup{.input = "zorglub inconnu\noui\n",
                                                       .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}},
                                                       .path_first = {home / "bin"}});
  ASSERT_TRUE(program.wait_for_output("Parfait. Je lance une recherche sur le navigateur.")) << program.out();
  // The browser opens only once the five-second pause is over: the text came before it.
  EXPECT_FALSE(std::filesystem::exists(home / "opened"));
  EXPECT_EQ(program.wait_exit(), 0) << program.err();
  EXPECT_TRUE(std::filesystem::exists(home / "opened"));
}

TEST(ProcessConditions, StartupTextIsReadableWhileTheStartupWeatherIsAwaited) {
  std::atomic<bool> released{false};
  testing::RawTcpServer weather([&](asio::ip::tcp::socket& socket, const std::string&) {
    // No answer until the test has read the startup text.
    (void)testing::eventually([&] { return released.load(); });
    testing::send_all(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  const Release release{released};
  TempDir home;
  testing::write_config(home.path(),
                        testing::quiet_config("afficher_la_meteo_au_demarrage = oui\nville_par_defaut = Pau\n"
                                              "serveur_meteo = " +
                                              weather.url("") + "\n"));
  StartedProgram program({ORVANE_BINARY}, ProgramSetup{.environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
  // The server answers only once the text has been read.
  const bool shown = program.wait_for_output("Affichage automatique de la météo pour la ville : Pau");
  released = true;
  EXPECT_TRUE(shown) << program.out();
  EXPECT_NE(program.out().find("bienvenue sur l'assistant Orvane !"), std::string::npos) << program.out();
  EXPECT_EQ(program.wait_exit(), 0) << program.err();
}

// --- a download ended by a signal ----------------------------------------------------------------

class DownloadEndedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(DownloadEndedBySignal, RemovesItsPieceThenEndsAsTheSignalSays) {
  const int signal = GetParam();
  // The version check's requests are refused; the download starts, then stalls.
  testing::RawTcpServer server([&](asio::ip::tcp::socket& socket, const std::string& head) {
    if (!head.starts_with("GET " + std::string(DOWNLOAD_PATH))) {
      testing::send_all(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    testing::send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\nContent-Type: application/zip\r\n\r\nPK\x03\x04" +
                                  std::string(64 * 1024, 'z'));
    testing::wait_for_close(socket);
  });
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_mise_a_jour = " + server.url("") + "\n"));
  StartedProgram program({ORVANE_BINARY}, ProgramSetup{.input = "maj\n", .environment = {{"HOME", home.path().string()}}});

  // Waits for the hidden piece to hold the bytes sent so far.
  const auto is_piece = [](const std::string& name) { return name.starts_with(".AssistantOrvaneWindows.zip."); };
  const auto piece_written = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
      std::error_code gone;
      if (is_piece(entry.path().filename().string()) && entry.file_size(gone) >= 64 * 1024 && !gone) return true;
    }
    return false;
  };
  ASSERT_TRUE(testing::eventually(piece_written)) << program.out();

  ::kill(program.pid(), signal);
  EXPECT_EQ(program.wait_exit(), 128 + signal);
  EXPECT_EQ(entries(home.path()), std::set<std::string>{"assistantorvaneconf.tkt"});
}

INSTANTIATE_TEST_SUITE_P(ProcessConditions, DownloadEndedBySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM ? "Term" : info.param == SIGHUP ? "Hangup" : "Interrupt");
                         });

}  // namespace
}  // namespace orvane
