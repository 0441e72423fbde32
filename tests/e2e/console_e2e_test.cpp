// The program at a real terminal (a pseudo-terminal): line editing, history, completion and
// Ctrl+C; and the same program with piped input, which must not notice any of it.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <iostream>
#include <thread>

#include "support/http_loopback.hpp"
#include "support/pty_session.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::PtySession;
using testing::TempDir;

// The prompt as drawn: the name in blue bold. The session's screen is raw terminal bytes.
constexpr std::string_view PROMPT = "\x1b[1;34mmarie: ";
constexpr std::string_view LEFT = "\x1b[D";
constexpr std::string_view UP = "\x1b[A";
constexpr std::string_view HOME_KEY = "\x1b[H";
constexpr std::string_view END_KEY = "\x1b[F";
constexpr std::string_view BACKSPACE = "\x7f";

class AtTerminal : public ::testing::Test {
 protected:
  TempDir home;
  std::optional<PtySession> terminal;

  void SetUp() override {
    testing::write_file(home / "assistantorvaneconf.tkt", testing::quiet_config());
    // No LANG: the editor must find a UTF-8 character type by itself.
    terminal.emplace(std::map<std::string, std::string>{{"HOME", home.path().string()}, {"TERM", "xterm"}}, home.path());
    ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->screen();
  }

  // Types the keys one group at a time, each once the program has answered the one before, as
  // fingers would; then Enter.
  void type_line(const std::vector<std::string_view>& groups) {
    for (const std::string_view keys : groups) {
      terminal->send(keys);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    terminal->send("\r");
  }

  void expect_answer(std::string_view answer) {
    EXPECT_TRUE(terminal->wait_for(answer)) << "wanted " << answer << " in:\n" << terminal->unconsumed();
    EXPECT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  }
};

struct EditCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::string_view answer;
};

TEST_F(AtTerminal, EditingKeysChangeTheLineWhereTheCursorIs) {
  const std::vector<EditCase> cases{
      {"left arrow", {"1+3", LEFT, LEFT, "2"}, "12 + 3 = 15"},
      {"Home and End", {"+3", HOME_KEY, "1", END_KEY, "0"}, "1 + 30 = 31"},
      {"Ctrl+A and Ctrl+E", {"2*3", "\x01", "1", "\x05", "0"}, "12 * 30 = 360"},
      // Without Ctrl+W the line would hold "heure" and tell the time.
      {"Ctrl+W", {"9+9 heure", "\x17"}, "9 + 9 = 18"},
      {"Ctrl+U", {"heure", "\x15", "4*4"}, "4 * 4 = 16"},
      // One key removes the two bytes of é: a byte left behind would spoil the calculation.
      {"Backspace on é", {"é", BACKSPACE, "1+1"}, "1 + 1 = 2"},
      {"Backspace after é", {"2+2é", BACKSPACE}, "2 + 2 = 4"},
  };
  for (const EditCase& edit : cases) {
    SCOPED_TRACE(edit.name);
    type_line(edit.keys);
    expect_answer(edit.answer);
  }
}

TEST_F(AtTerminal, UpArrowRecallsEarlierLinesOfThisSession) {
  type_line({"5*5"});
  expect_answer("5 * 5 = 25");
  type_line({"6*6"});
  expect_answer("6 * 6 = 36");
  type_line({UP, UP});
  expect_answer("5 * 5 = 25");
  // Edited after recall: the line typed is what counts.
  type_line({UP, "0"});
  expect_answer("5 * 50 = 250");
}

TEST_F(AtTerminal, TabCompletesCommandWords) {
  type_line({"heu", "\t"});
  expect_answer("L'heure actuelle est");
  // Accented completions; the update server is a closed port, so the command fails at once.
  type_line({"mise", "\t"});
  expect_answer("Erreur pendant la mise à jour");
  // Several words share "m": Tab lists them and leaves the line as it was.
  terminal->send("m\t");
  EXPECT_TRUE(terminal->wait_for("mise à jour")) << terminal->unconsumed();
  EXPECT_TRUE(terminal->wait_for(std::string(PROMPT) + "m")) << terminal->unconsumed();
  type_line({"ode", "\t"});
  EXPECT_TRUE(terminal->wait_for("=== Mode Launcher Orvane ===")) << terminal->unconsumed();
  // The mode's own prompt is the editor's too.
  ASSERT_TRUE(terminal->wait_for("> ")) << terminal->unconsumed();
  type_line({"q"});
  EXPECT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
}

TEST_F(AtTerminal, TabListsEachMatchingWordWholeOnItsOwnLine) {
  terminal->send("m\t");
  // The words in their table's order, one a line (the terminal turns each line break into
  // carriage return and line feed); "météo à " keeps its space.
  EXPECT_TRUE(terminal->wait_for("\r\nmode l\r\nmise à jour\r\nmétéo\r\nmétéo à \r\nmettre à jour\r\n"))
      << terminal->unconsumed();
  EXPECT_TRUE(terminal->wait_for(std::string(PROMPT) + "m")) << terminal->unconsumed();
}

// A command of two words completed whole takes one space after it, so the city typed next is a
// word of its own: the request asks for Lyon, not for "météoLyon".
TEST(AtTerminalWithWeather, CompletedCommandEndsWithOneSpaceBeforeTheCity) {
  testing::WeatherServer weather;  // knows no city: every request is a 404
  TempDir home;
  testing::write_file(home / "assistantorvaneconf.tkt", testing::quiet_config("serveur_meteo = " + weather.base() + "\n"));
  PtySession terminal({{"HOME", home.path().string()}, {"TERM", "xterm"}}, home.path());
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  for (const std::string_view keys : {"prév", "\t", "Lyon\r"}) {
    terminal.send(keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ASSERT_TRUE(terminal.wait_for("Erreur lors de la récupération des prévisions : 404 Not Found")) << terminal.unconsumed();
  const auto targets = weather.targets();
  ASSERT_EQ(targets.size(), 1U);
  std::string target = targets.front();
  for (char& c : target) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(target.find("?q=lyon&"), std::string::npos) << targets.front();
}

TEST_F(AtTerminal, CtrlCDuringAPauseStopsTheFeatureAndPromptsAgain) {
  type_line({"aide"});
  ASSERT_TRUE(terminal->wait_for("Génération de la page d'aide...")) << terminal->unconsumed();
  const auto pressed = std::chrono::steady_clock::now();
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for("Interrompu.")) << terminal->unconsumed();
  ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  const auto back = std::chrono::steady_clock::now() - pressed;
  std::cout << "prompt back "
            << std::chrono::duration_cast<std::chrono::milliseconds>(back).count() << " ms after Ctrl+C\n";
  // The page is written after the pause: nothing was written, nothing opened.
  EXPECT_FALSE(std::filesystem::exists(home / "aide.html"));
  type_line({"1+1"});
  expect_answer("1 + 1 = 2");
}

TEST_F(AtTerminal, CtrlCAtThePromptThrowsTheLineAway) {
  terminal->send("heure");
  ASSERT_TRUE(terminal->wait_for("heure"));
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  // Past the second in which another Ctrl+C would end the program.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  type_line({"7*7"});
  expect_answer("7 * 7 = 49");
  EXPECT_EQ(terminal->screen().find("L'heure actuelle"), std::string::npos);
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for(PROMPT));
  EXPECT_FALSE(terminal->wait_exit(std::chrono::milliseconds(300))) << "one Ctrl+C must not end the program";
}

TEST_F(AtTerminal, TwoCtrlCWithinASecondEndTheProgram) {
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for(PROMPT));
  terminal->send("\x03");
  EXPECT_EQ(terminal->wait_exit(), 0);
}

TEST_F(AtTerminal, CtrlDOnAnEmptyLineEndsLikeTheEndOfInput) {
  // The editor draws its prompt a moment before it takes the terminal out of line mode; a
  // Ctrl+D in between would be the terminal's own end-of-file mark rather than a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  terminal->send("\x04");
  EXPECT_EQ(terminal->wait_exit(), 0);
}

TEST(AtTerminalDownloading, CtrlCStopsADownloadAndLeavesNoFile) {
  std::atomic<bool> released{false};
  testing::LoopbackServer server;
  server.routes().Get(R"(/.*\.zip)", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(8 * 1024 * 1024, "application/zip",
                                  [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    if (offset == 0) {
                                      const std::string start = "PK\x03\x04" + std::string(256 * 1024, 'P');
                                      sink.write(start.data(), start.size());
                                      return true;
                                    }
                                    for (int i = 0; i < 1200 && !released; ++i)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                    return false;
                                  });
  });
  server.start();
  TempDir home;
  testing::write_file(home / "assistantorvaneconf.tkt",
                      testing::quiet_config() + "serveur_mise_a_jour = " + server.base() +
                          "\n"
                          // Only the download may leave files here.
                          "garder_l_historique = non\n");
  PtySession terminal({{"HOME", home.path().string()}, {"TERM", "xterm"}}, home.path());
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.send("mise à jour\r");
  ASSERT_TRUE(terminal.wait_for("Téléchargement de la mise à jour en cours")) << terminal.unconsumed();
  // Let the first part reach the disk.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  terminal.send("\x03");
  EXPECT_TRUE(terminal.wait_for("Interrompu.")) << terminal.unconsumed();
  EXPECT_TRUE(terminal.wait_for(PROMPT)) << terminal.unconsumed();
  released = true;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
    if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"assistantorvaneconf.tkt"});
}

// Piped input meets none of the above: the prompts are written as they stand and Tab, arrows
// and control characters are just bytes of the line.
TEST(Piped, PromptsAndAnswersAreByteForByteAsWithoutTheEditor) {
  TempDir home;
  testing::write_file(home / "assistantorvaneconf.tkt", testing::quiet_config());
  const auto run = testing::run_orvane(testing::ProgramSetup{
      .input = "1+1\nlauncher\nq\nbof\nn\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
  EXPECT_EQ(run.status, 0);
  const std::string expected_tail =
      "\n marie: \n ✨ vedidi ✨ Voici le résultat à votre calcul : 1 + 1 = 2\n"
      "\n marie: \n=== Mode Launcher Orvane ===\n";
  EXPECT_NE(run.out.find(expected_tail), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nChoisis un numéro (ou 'q' pour quitter) :\n> \n marie: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("(o/n)\n\n marie: \n marie: \n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\x1b"), std::string::npos);
}

}  // namespace
}  // namespace orvane
