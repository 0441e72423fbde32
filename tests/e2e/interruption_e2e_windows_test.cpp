// Ctrl+C in the built Windows program, raised in its console as a user's key press is: the
// feature at work stops and the prompt comes back, the line at the prompt is thrown away (two
// in a row end the input), and before the first prompt or during a one-shot line the program
// ends with 130. The program's input and output are pipes here, so its reads are the ones a
// piped input gets; a console's own reads are left to a real console.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/console_program.hpp"
#include "support/eventually.hpp"
#include "support/loopback_server.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "update/download.hpp"

namespace orvane {
namespace {

using testing::ConsoleProgram;
using testing::ProgramSetup;
using testing::RawTcpServer;
using testing::TempDir;

constexpr std::string_view PROMPT = "\n Marie: ";
constexpr std::string_view INTERRUPTED = "\n Interrompu.\n";

ProgramSetup setup_in(const TempDir& home) {
  // The real time limits: only Ctrl+C may end the requests that the servers here never answer.
  return ProgramSetup{.environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"ORVANE_TEST_TIME_SCALE", "1"}}};
}

// A weather server that holds every answer until the test is over.
class SilentServer {
 public:
  SilentServer()
      : server_([this](asio::ip::tcp::socket&, const std::string&) {
          (void)testing::eventually([this] { return released_.load(); });
        }) {}
  ~SilentServer() { released_ = true; }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string base() const { return server_.url(""); }
  bool asked() { return testing::eventually([this] { return !server_.heads().empty(); }); }

 private:
  std::atomic<bool> released_{false};  // declared first: the server's threads read it to the end
  RawTcpServer server_;
};

TEST(WindowsCtrlC, AtThePromptTheLineGoesAndTwoInARowEndTheInput) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  ProgramSetup setup = setup_in(home);
  setup.input = "1+1\n";
  ConsoleProgram program({ORVANE_BINARY}, setup);
  ASSERT_TRUE(program.wait_for_output("1 + 1 = 2")) << program.out() << program.err();
  ASSERT_TRUE(program.wait_for_output(PROMPT)) << program.unconsumed();

  ASSERT_TRUE(program.press_ctrl_c());
  // The line ends where it stood and the prompt comes again.
  ASSERT_TRUE(program.wait_for_output(std::string("\n") + std::string(PROMPT))) << program.unconsumed();
  const auto first_taken = std::chrono::steady_clock::now();
  program.write_input("2*3\n");
  EXPECT_TRUE(program.wait_for_output("2 * 3 = 6")) << program.unconsumed();
  ASSERT_TRUE(program.wait_for_output(PROMPT)) << program.unconsumed();

  // A second Ctrl+C more than a second later is a first one again.
  std::this_thread::sleep_until(first_taken + std::chrono::milliseconds(1100));
  ASSERT_TRUE(program.press_ctrl_c());
  ASSERT_TRUE(program.wait_for_output(std::string("\n") + std::string(PROMPT))) << program.unconsumed();
  program.write_input("7*7\n");
  EXPECT_TRUE(program.wait_for_output("7 * 7 = 49")) << "one Ctrl+C must not end the program: " << program.unconsumed();
  ASSERT_TRUE(program.wait_for_output(PROMPT)) << program.unconsumed();

  ASSERT_TRUE(program.press_ctrl_c());
  ASSERT_TRUE(program.wait_for_output(std::string("\n") + std::string(PROMPT))) << program.unconsumed();
  ASSERT_TRUE(program.press_ctrl_c());
  EXPECT_EQ(program.wait_exit(), 0) << program.out();
  EXPECT_TRUE(program.out().ends_with(std::string(PROMPT) + "\n")) << program.out();
}

TEST(WindowsCtrlC, DuringAWeatherRequestStopsItAndPromptsAgain) {
  SilentServer weather;
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + weather.base() + "\n"));
  ProgramSetup setup = setup_in(home);
  setup.input = "météo à pau\n";
  ConsoleProgram program({ORVANE_BINARY}, setup);
  ASSERT_TRUE(weather.asked()) << program.out() << program.err();

  ASSERT_TRUE(program.press_ctrl_c());
  ASSERT_TRUE(program.wait_for_output(INTERRUPTED)) << program.out();
  ASSERT_TRUE(program.wait_for_output(PROMPT)) << program.unconsumed();
  program.write_input("1+1\n");
  EXPECT_TRUE(program.wait_for_output("1 + 1 = 2")) << program.unconsumed();
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0) << program.out();
}

TEST(WindowsCtrlC, BeforeTheFirstPromptOrDuringAOneShotLineEndsWith130) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string config;
  };
  const std::vector<Case> cases{
      {"one-shot line", {"-c", "météo à pau"}, ""},
      {"start-up weather", {}, "afficher_la_meteo_au_demarrage = oui\nville_par_defaut = Pau\n"},
  };
  for (const Case& tried : cases) {
    SilentServer weather;
    TempDir home;
    testing::write_config(home.path(), testing::quiet_config(tried.config + "serveur_meteo = " + weather.base() + "\n"));
    std::vector<std::string> command{ORVANE_BINARY};
    command.insert(command.end(), tried.arguments.begin(), tried.arguments.end());
    ConsoleProgram program(command, setup_in(home));
    ASSERT_TRUE(weather.asked()) << tried.name << program.out() << program.err();
    ASSERT_TRUE(program.press_ctrl_c()) << tried.name;
    EXPECT_EQ(program.wait_exit(), 130) << tried.name << program.out();
    EXPECT_TRUE(program.out().ends_with("\nInterrompu.\n")) << tried.name << program.out();
  }
}

// Where the program puts the archive: the Downloads folder, which Wine finds under the profile
// the test gives it and Windows at its own place.
std::vector<std::filesystem::path> download_folders(const TempDir& home) {
  std::vector<std::filesystem::path> folders{home / "Downloads", home.path()};
  PWSTR known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &known))) folders.emplace_back(known);
  CoTaskMemFree(known);
  return folders;
}

std::vector<std::filesystem::path> pieces_in(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::filesystem::path> found;
  for (const auto& folder : folders) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.path().filename().string().starts_with(".AssistantOrvaneWindows.zip.")) found.push_back(entry.path());
  }
  return found;
}

TEST(WindowsCtrlC, DuringADownloadLeavesNoHiddenPieceBehind) {
  std::atomic<bool> released{false};
  RawTcpServer server([&](asio::ip::tcp::socket& socket, const std::string& head) {
    if (!head.starts_with("GET " + std::string(DOWNLOAD_PATH))) {
      testing::send_all(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    testing::send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\nContent-Type: application/zip\r\n\r\nPK\x03\x04" +
                                  std::string(64 * 1024, 'z'));
    (void)testing::eventually([&] { return released.load(); });
  });
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_mise_a_jour = " + server.url("") +
                                                           "\ngarder_l_historique = non\n"));
  const auto folders = download_folders(home);
  ProgramSetup setup = setup_in(home);
  setup.input = "maj\n";
  ConsoleProgram program({ORVANE_BINARY}, setup);

  std::filesystem::path piece;
  const bool written = testing::eventually([&] {
    for (const auto& found : pieces_in(folders)) {
      std::error_code gone;
      if (std::filesystem::file_size(found, gone) >= 64 * 1024 && !gone) {
        piece = found;
        return true;
      }
    }
    return false;
  });
  ASSERT_TRUE(written) << program.out() << program.err();
  // Hidden on Windows too, where a leading dot hides nothing.
  const DWORD attributes = GetFileAttributesW(piece.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0U) << piece;

  ASSERT_TRUE(program.press_ctrl_c());
  ASSERT_TRUE(program.wait_for_output(INTERRUPTED)) << program.out();
  ASSERT_TRUE(program.wait_for_output(PROMPT)) << program.unconsumed();
  // Gone by the time the prompt is back, while the server still holds the rest.
  EXPECT_FALSE(std::filesystem::exists(piece)) << piece;
  EXPECT_TRUE(pieces_in(folders).empty());
  released = true;
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0) << program.out();
}

}  // namespace
}  // namespace orvane
