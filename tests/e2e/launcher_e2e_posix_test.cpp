// The application launcher in the built program: desktop entries, programs on PATH and in the
// user's folders, the desktop's opener failing, and at a real terminal a program that needs the
// terminal (it gets it, then the assistant takes it back) beside one that must never get it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "support/eventually.hpp"
#include "support/pty_session.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::ProgramSetup;
using testing::PROMPT;
using testing::PtySession;
using testing::TempDir;

void write_entry(const fs::path& file, std::string_view keys) {
  fs::create_directories(file.parent_path());
  testing::write_file(file, "[Desktop Entry]\nType=Application\n" + std::string(keys));
}

// Waits until `file` exists (a program writes it whole, then renames it into place).
std::string wait_for_file(const fs::path& file) {
  return testing::eventually([&] { return fs::exists(file); }) ? testing::read_file(file) : "";
}

// A script line that records, in `file`, the fields of /proc/self/stat from the process group
// on: group, session, terminal, the terminal's foreground group.
std::string record_stat(const fs::path& file) {
  return "set -- $(cat /proc/$$/stat)\necho \"$$ $5 $6 $7 $8 $(readlink /proc/$$/fd/0)\" > '" + file.string() +
         ".tmp'\nmv '" + file.string() + ".tmp' '" + file.string() + "'\n";
}

struct Stat {
  long pid = 0, group = 0, session = 0, terminal = 0, foreground = 0;
  std::string input{};
};

Stat parse_stat(const std::string& text) {
  Stat stat;
  std::istringstream(text) >> stat.pid >> stat.group >> stat.session >> stat.terminal >> stat.foreground >> stat.input;
  return stat;
}

TEST(Launcher, FindsEntriesAndProgramsAndReportsAFailingOpener) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  std::filesystem::create_directories(home / "bin");
  testing::write_script(home / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened\"\nexit 3\n");
  testing::write_script(home / "bin" / "horloge-bureau", "#!/bin/sh\necho \"horloge $*\" >> \"$HOME/ran\"\n");
  write_entry(home / ".local" / "share" / "applications" / "org.exemple.Horloge.desktop",
              "Name=Clocks\nName[fr]=Horloges\nCategories=GTK;Utility;Clock;\nExec=horloge-bureau --fenetre %U\n");
  const auto program = home / ".local" / "bin" / "orvane-essai-lanceur";
  std::filesystem::create_directories(program.parent_path());
  testing::write_script(program, "#!/bin/sh\necho \"ran $#\" >> \"$HOME/ran\"\n");

  const auto run = testing::run_orvane(ProgramSetup{
      .input = "lance horloge\nLance moi Orvane-Essai-Lanceur\nlance netflix\nlance orvane-introuvable\n",
      .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"XDG_DATA_DIRS", (home / "aucun").string()}},
      .path_first = {home / "bin"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::read_file(home / "opened"), "https://www.netflix.com\n");
  EXPECT_EQ(testing::read_file(home / "ran"), "horloge --fenetre\nran 0\n");
  EXPECT_TRUE(run.out.ends_with(
      "\n Marie: L'application 'horloge' a été lancée avec succès.\n"
      "\n Marie: Tentative de lancement de l'application à : \"" + program.string() + "\"\n"
      "L'application '" + program.string() + "' a été lancée avec succès.\n"
      "\n Marie: Erreur lors du lancement de l'application 'netflix': xdg-open a échoué (code 3)\n"
      "\n Marie: Aucune application trouvée pour 'orvane-introuvable'\n"
      "\n Marie: \n"))
      << run.out;
}

class LauncherAtTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_config(home.path(), testing::quiet_config());
    fs::create_directories(home / "bin");
    auto setup = testing::terminal_setup(home.path(), {{"XDG_DATA_DIRS", (home / "aucun").string()}});
    setup.path_first = {home / "bin"};
    terminal.emplace(setup);
    ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->screen();
  }

  TempDir home;
  std::optional<PtySession> terminal;
};

TEST_F(LauncherAtTerminal, AProgramOnPathGetsTheTerminalAndTheAssistantTakesItBack) {
  // Reads a line at the terminal, then leaves its settings changed, as a program that crashed would.
  testing::write_script(home / "bin" / "lecteur-ligne",
                        "#!/bin/sh\nprintf 'Ton nom ? '\nread nom\n" + record_stat(home / "etat") +
                            "echo \"lu: $nom\" > \"$HOME/lu\"\nstty -echo -ixon intr ^X\n");
  testing::write_script(home / "bin" / "reglages", "#!/bin/sh\necho réglages\nstty -a > \"$HOME/reglages.tmp\"\nmv \"$HOME/reglages.tmp\" \"$HOME/reglages\"\n");

  terminal->type_line({"lance lecteur-ligne"});
  ASSERT_TRUE(terminal->wait_for("lecteur-ligne' a été lancée avec succès.")) << terminal->unconsumed();
  ASSERT_TRUE(terminal->wait_for("Ton nom ? ")) << terminal->unconsumed();
  terminal->send("Marie Curie\r");
  ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  EXPECT_EQ(testing::read_file(home / "lu"), "lu: Marie Curie\n");
  const Stat reader = parse_stat(testing::read_file(home / "etat"));
  EXPECT_EQ(reader.group, reader.pid) << "a process group of its own";
  EXPECT_EQ(reader.foreground, reader.group) << "that holds the terminal";
  EXPECT_NE(reader.terminal, 0);

  // The assistant still answers, and the next program (once it has the terminal: its first write
  // waits for it) finds the terminal as the assistant keeps it.
  terminal->type_line({"2+2"});
  ASSERT_TRUE(terminal->answers("2 + 2 = 4"));
  terminal->type_line({"lance reglages"});
  const std::string settings = wait_for_file(home / "reglages");
  EXPECT_NE(settings.find("intr = ^C;"), std::string::npos) << settings;
  EXPECT_NE(settings.find(" ixon "), std::string::npos) << settings;
}

TEST_F(LauncherAtTerminal, AProgramThatFailsAtOnceIsOneFailureLine) {
  testing::write_script(home / "bin" / "echec", "#!/bin/sh\nexit 1\n");
  write_entry(home / ".local" / "share" / "applications" / "console.desktop",
              "Name=Console\nTerminal=true\nExec=" + (home / "bin" / "echec").string() + " --vite\n");
  terminal->type_line({"lance console"});
  EXPECT_TRUE(terminal->answers("console.desktop': echec a échoué (code 1)")) << terminal->unconsumed();
  terminal->type_line({"lance echec"});
  EXPECT_TRUE(terminal->answers("echec': echec a échoué (code 1)")) << terminal->unconsumed();
  EXPECT_EQ(terminal->screen().find("avec succès"), std::string::npos) << terminal->screen();
  EXPECT_EQ(terminal->screen().find("Aucune application"), std::string::npos) << terminal->screen();

  // In one-shot mode too, and the failure is the program's status.
  auto setup = testing::terminal_setup(home.path(), {{"XDG_DATA_DIRS", (home / "aucun").string()}});
  setup.path_first = {home / "bin"};
  PtySession once(setup, {"-c", "lance echec"});
  EXPECT_EQ(once.wait_exit(), 1) << once.screen();
  EXPECT_NE(once.screen().find("echec a échoué (code 1)"), std::string::npos) << once.screen();
  EXPECT_EQ(once.screen().find("Aucune application"), std::string::npos) << once.screen();
}

TEST_F(LauncherAtTerminal, ADesktopApplicationNeverGetsTheTerminalAndOutlivesCtrlC) {
  write_entry(home / ".local" / "share" / "applications" / "fenetre.desktop",
              "Name=Fenêtre\nTerminal=false\nExec=" + (home / "bin" / "fenetre").string() + "\n");
  testing::write_script(home / "bin" / "fenetre", "#!/bin/sh\n" + record_stat(home / "etat") +
                                                      "while [ ! -e \"$HOME/fin\" ]; do sleep 0.05; done\n"
                                                      "echo vivant > \"$HOME/fini\"\n");
  terminal->type_line({"lance fenêtre"});
  ASSERT_TRUE(terminal->wait_for("fenetre.desktop' a été lancée avec succès.")) << terminal->unconsumed();
  ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  const Stat window = parse_stat(wait_for_file(home / "etat"));
  EXPECT_EQ(window.session, window.pid) << "a session of its own";
  EXPECT_EQ(window.terminal, 0) << "without a controlling terminal";
  EXPECT_EQ(window.input, "/dev/null");

  // Ctrl+C at the prompt clears the line and nothing else.
  ASSERT_TRUE(terminal->wait_for_editor());
  terminal->send("effacer");
  ASSERT_TRUE(terminal->wait_for("effacer"));
  terminal->send("\x03");
  ASSERT_TRUE(terminal->wait_for(PROMPT)) << terminal->unconsumed();
  terminal->type_line({"3*3"});
  EXPECT_TRUE(terminal->wait_for("3 * 3 = 9")) << terminal->unconsumed();
  EXPECT_EQ(::kill(static_cast<pid_t>(window.pid), 0), 0) << "still running after Ctrl+C";
  testing::write_file(home / "fin", "");
  EXPECT_EQ(wait_for_file(home / "fini"), "vivant\n");
  // Once ended, it is reaped by the assistant, which is still running: no zombie is left.
  const fs::path process = fs::path("/proc") / std::to_string(window.pid);
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(process); })) << testing::read_file(process / "stat");
}

}  // namespace
}  // namespace orvane
