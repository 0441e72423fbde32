// The program at a real terminal (a pseudo-terminal): line editing, history, completion and
// Ctrl+C; and the same program with piped input, which must not notice any of it.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <iostream>
#include <thread>

#include "support/eventually.hpp"
#include "support/http_loopback.hpp"
#include "support/pty_session.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::PROMPT;
using testing::PtySession;
using testing::TempDir;

constexpr std::string_view LEFT = "\x1b[D";
constexpr std::string_view UP = "\x1b[A";
constexpr std::string_view HOME_KEY = "\x1b[H";
constexpr std::string_view END_KEY = "\x1b[F";
constexpr std::string_view BACKSPACE = "\x7f";

// The program at a terminal in a home with the quiet configuration, at its first prompt.
class AtTerminal : public ::testing::Test {
 protected:
  TempDir home;
  std::optional<PtySession> terminal;

  void SetUp() override {
    testing::write_config(home.path(), testing::quiet_config());
    terminal.emplace(testing::terminal_setup(home.path()));
    ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->screen();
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
    terminal->type_line(edit.keys);
    EXPECT_TRUE(terminal->answers(edit.answer));
  }
}

TEST_F(AtTerminal, UpArrowRecallsEarlierLinesOfThisSession) {
  terminal->type_line({"5*5"});
  EXPECT_TRUE(terminal->answers("5 * 5 = 25"));
  terminal->type_line({"6*6"});
  EXPECT_TRUE(terminal->answers("6 * 6 = 36"));
  terminal->type_line({UP, UP});
  EXPECT_TRUE(terminal->answers("5 * 5 = 25"));
  // Edited after recall: the line typed is what counts.
  terminal->type_line({UP, "0"});
  EXPECT_TRUE(terminal->answers("5 * 50 = 250"));
}

TEST_F(AtTerminal, TabCompletesCommandWords) {
  terminal->type_line({"heu", "\t"});
  EXPECT_TRUE(terminal->answers("L'heure actuelle est"));
  // Accented completions; the update server is a closed port, so the command fails at once.
  terminal->type_line({"mise", "\t"});
  EXPECT_TRUE(terminal->answers("Erreur pendant la mise à jour"));
  // Several words share "m": Tab lists them and leaves the line as it was.
  ASSERT_TRUE(terminal->wait_for_editor());
  terminal->send("m\t");
  EXPECT_TRUE(terminal->wait_for("mise à jour")) << terminal->unconsumed();
  EXPECT_TRUE(terminal->wait_for(std::string(PROMPT) + "m")) << terminal->unconsumed();
  terminal->type_line({"ode", "\t"});
  EXPECT_TRUE(terminal->wait_for("=== Mode Launcher Orvane ===")) << terminal->unconsumed();
  // The mode's own prompt is the editor's too.
  ASSERT_TRUE(terminal->wait_for("> ")) << terminal->unconsumed();
  terminal->type_line({"q"});
  EXPECT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
}

TEST_F(AtTerminal, TabListsEachMatchingWordWholeOnItsOwnLine) {
  ASSERT_TRUE(terminal->wait_for_editor());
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
  testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + weather.base() + "\n"));
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"prév", "\t", "Lyon"});
  ASSERT_TRUE(terminal.wait_for("Erreur lors de la récupération des prévisions : 404 Not Found")) << terminal.unconsumed();
  const auto targets = weather.targets();
  ASSERT_EQ(targets.size(), 1U);
  std::string target = targets.front();
  for (char& c : target) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(target.find("?q=lyon&"), std::string::npos) << targets.front();
}

TEST_F(AtTerminal, CtrlCDuringAPauseStopsTheFeatureAndPromptsAgain) {
  terminal->type_line({"aide"});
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
  terminal->type_line({"1+1"});
  EXPECT_TRUE(terminal->answers("1 + 1 = 2"));
}

TEST_F(AtTerminal, CtrlCAtThePromptThrowsTheLineAway) {
  ASSERT_TRUE(terminal->wait_for_editor());
  terminal->send("heure");
  ASSERT_TRUE(terminal->wait_for("heure"));
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  // The program had the Ctrl+C by the time the prompt came back.
  const auto first_taken = std::chrono::steady_clock::now();
  terminal->type_line({"7*7"});
  EXPECT_TRUE(terminal->answers("7 * 7 = 49"));
  EXPECT_EQ(terminal->screen().find("L'heure actuelle"), std::string::npos);

  // Two Ctrl+C within a second of the program's clock end it: the window is real time, and the
  // test lets it close before it presses again.
  std::this_thread::sleep_until(first_taken + std::chrono::milliseconds(1100));
  ASSERT_TRUE(terminal->wait_for_editor());
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  terminal->type_line({"8*8"});
  EXPECT_TRUE(terminal->answers("8 * 8 = 64")) << "one Ctrl+C must not end the program";
}

TEST_F(AtTerminal, TwoCtrlCWithinASecondEndTheProgram) {
  ASSERT_TRUE(terminal->wait_for_editor());
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for(PROMPT));
  ASSERT_TRUE(terminal->wait_for_editor());
  terminal->send("\x03");
  EXPECT_EQ(terminal->wait_exit(), 0);
}

TEST_F(AtTerminal, CtrlDOnAnEmptyLineEndsLikeTheEndOfInput) {
  // leave() waits for the editor to take the terminal: before, the Ctrl+D would be the
  // terminal's own end-of-file mark rather than a key.
  EXPECT_EQ(terminal->leave(), 0);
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
                                    // The rest never comes: the test ends the download.
                                    (void)testing::eventually([&] { return released.load(); });
                                    return false;
                                  });
  });
  server.start();
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_mise_a_jour = " + server.base() +
                                                           "\n"
                                                           // Only the download may leave files here.
                                                           "garder_l_historique = non\n"));
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"mise à jour"});
  ASSERT_TRUE(terminal.wait_for("Téléchargement de la mise à jour en cours")) << terminal.unconsumed();
  // Once the first part is on the disk, in the hidden piece the download writes.
  const auto first_part_written = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
      std::error_code gone;
      if (entry.path().filename().string().starts_with(".AssistantOrvaneWindows.zip.") &&
          entry.file_size(gone) >= 256 * 1024 && !gone)
        return true;
    }
    return false;
  };
  ASSERT_TRUE(testing::eventually(first_part_written)) << terminal.unconsumed();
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
  testing::write_config(home.path(), testing::quiet_config());
  const auto run = testing::run_orvane(testing::ProgramSetup{
      .input = "1+1\nlauncher\nq\nbof\nn\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}});
  EXPECT_EQ(run.status, 0);
  const std::string expected_tail =
      "\n Marie: \n ✨ Vedidi ✨ Voici le résultat à votre calcul : 1 + 1 = 2\n"
      "\n Marie: \n=== Mode Launcher Orvane ===\n";
  EXPECT_NE(run.out.find(expected_tail), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nChoisis un numéro (ou 'q' pour quitter) :\n> \n Marie: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("(o/n)\n\n Marie: \n Marie: \n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\x1b"), std::string::npos);
}

}  // namespace
}  // namespace orvane
