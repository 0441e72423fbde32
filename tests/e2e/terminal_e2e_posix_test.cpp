// At a terminal: the history kept across runs, Ctrl+R, and what is shown while the network is
// slow; and, piped, none of it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "support/http_loopback.hpp"
#include "support/pty_session.hpp"
#include "support/screen_model.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::PROMPT;
using testing::PtySession;
using testing::TempDir;

constexpr std::string_view UP = "\x1b[A";
constexpr std::string_view CTRL_R = "\x12";
// The key of quiet_config().
constexpr std::string_view KEY = "0123456789abcdef0123456789abcdef";

TEST(TerminalHistory, LinesOfOneRunAreRecalledInTheNextButNeitherAnswersNorTheKey) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  const auto file = home / ".local" / "state" / "orvane" / "historique";
  {
    PtySession first(testing::terminal_setup(home.path()));
    ASSERT_TRUE(first.wait_for(PROMPT)) << first.screen();
    first.type_line({"6*7"});
    EXPECT_TRUE(first.answers("6 * 7 = 42"));
    // A line with the key reaches the search offer, whose answer is no command either.
    first.type_line({"ma clé est ", KEY});
    ASSERT_TRUE(first.wait_for("(o/n)")) << first.unconsumed();
    first.type_line({"n"});
    EXPECT_TRUE(first.wait_for(PROMPT));
    // Written after each line: the file is there before the run ends.
    EXPECT_EQ(testing::read_file(file), "6*7\n");
    EXPECT_EQ(first.leave(), 0);
  }
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600);
  {
    PtySession second(testing::terminal_setup(home.path()));
    ASSERT_TRUE(second.wait_for(PROMPT)) << second.screen();
    second.type_line({UP});
    EXPECT_TRUE(second.answers("6 * 7 = 42"));
    EXPECT_EQ(second.leave(), 0);
  }
  EXPECT_EQ(testing::read_file(file), "6*7\n") << "a repeated line is kept once";
}

TEST(TerminalHistory, FollowsXdgStateHomeAndCanBeTurnedOff) {
  TempDir home;
  TempDir state;
  testing::write_config(home.path(), testing::quiet_config());
  {
    PtySession kept(testing::terminal_setup(home.path(), {{"XDG_STATE_HOME", state.path().string()}}));
    ASSERT_TRUE(kept.wait_for(PROMPT)) << kept.screen();
    kept.type_line({"2*3"});
    EXPECT_TRUE(kept.answers("2 * 3 = 6"));
    EXPECT_EQ(kept.leave(), 0);
  }
  EXPECT_EQ(testing::read_file(state / "orvane" / "historique"), "2*3\n");

  testing::write_config(home.path(), testing::quiet_config("garder_l_historique = non\n"));
  PtySession off(testing::terminal_setup(home.path(), {{"XDG_STATE_HOME", state.path().string()}}));
  ASSERT_TRUE(off.wait_for(PROMPT)) << off.screen();
  off.type_line({"3*3"});
  EXPECT_TRUE(off.answers("3 * 3 = 9"));
  // This run's lines still come back with Up, the earlier run's do not.
  off.type_line({UP});
  EXPECT_TRUE(off.answers("3 * 3 = 9"));
  EXPECT_EQ(off.leave(), 0);
  EXPECT_EQ(testing::read_file(state / "orvane" / "historique"), "2*3\n");
}

// A FIFO where the history and the reminders are kept would hold the start for ever, beyond
// Ctrl+C's reach: the history is then kept for the run alone, silently, and the reminders say
// why they are off. Neither FIFO is replaced.
TEST(TerminalHistory, FifosInPlaceOfTheFilesDoNotHoldTheStart) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  const auto state = home / ".local" / "state" / "orvane";
  std::filesystem::create_directories(state);
  ASSERT_EQ(::mkfifo((state / "historique").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((state / "rappels").c_str(), 0600), 0);
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for("Les rappels ne peuvent pas être lus : " + (state / "rappels").string() +
                                " : ce n’est pas un fichier ordinaire."))
      << terminal.screen();
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"6*7"});
  EXPECT_TRUE(terminal.answers("6 * 7 = 42"));
  terminal.type_line({UP});
  EXPECT_TRUE(terminal.answers("6 * 7 = 42"));
  EXPECT_EQ(terminal.leave(), 0);
  for (const char* name : {"historique", "rappels"}) {
    struct stat status {};
    ASSERT_EQ(::lstat((state / name).c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << name;
  }
}

TEST(TerminalHistory, CtrlRFindsEarlierLinesWithAReadablePrompt) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"quelle heure est-il"});
  EXPECT_TRUE(terminal.answers("L'heure actuelle est"));
  terminal.type_line({"5*5"});
  EXPECT_TRUE(terminal.answers("5 * 5 = 25"));
  terminal.type_line({"6*6"});
  EXPECT_TRUE(terminal.answers("6 * 6 = 36"));

  ASSERT_TRUE(terminal.wait_for_editor());
  terminal.send(CTRL_R);
  ASSERT_TRUE(terminal.wait_for("(recherche) '' : ")) << terminal.unconsumed();
  terminal.type_line({"HEU"});
  EXPECT_TRUE(terminal.answers("L'heure actuelle est"));

  // Ctrl+R again goes further back among the lines that match.
  terminal.type_line({CTRL_R, "*", CTRL_R});
  EXPECT_TRUE(terminal.answers("5 * 5 = 25"));

  // Ctrl+G and Esc put back the line as it was before the search.
  terminal.type_line({"1+", CTRL_R, "6", "\x07", "1"});
  EXPECT_TRUE(terminal.answers("1 + 1 = 2"));
  // Esc alone is told from the start of a key's sequence by the silence after it: the next keys
  // wait until the search has given the line back.
  ASSERT_TRUE(terminal.wait_for_editor());
  terminal.send(CTRL_R);
  terminal.send("6");
  ASSERT_TRUE(terminal.wait_for("(recherche) '6' : ")) << terminal.unconsumed();
  terminal.send("\x1b");
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.unconsumed();
  terminal.type_line({"2+2"});
  EXPECT_TRUE(terminal.answers("2 + 2 = 4"));

  // Another key keeps the line found and does its own work.
  terminal.type_line({CTRL_R, "6*", "\x05", "0"});
  EXPECT_TRUE(terminal.answers("6 * 60 = 360"));

  EXPECT_NE(terminal.screen().find("(recherche) '6"), std::string::npos);
  EXPECT_EQ(terminal.screen().find("bck"), std::string::npos);
  EXPECT_EQ(terminal.leave(), 0);
}

// The rows of the screen that show the search.
std::size_t search_rows(const PtySession& terminal) {
  const auto rows = testing::screen_rows(terminal.screen(), 120, 40);
  return static_cast<std::size_t>(
      std::ranges::count_if(rows, [](const std::string& row) { return row.find("(recherche)") != std::string::npos; }));
}

// The search draws itself again on the same rows at each key, even once the line found is wider
// than the terminal; whichever key ends it, none of its rows stays on the screen.
TEST(TerminalHistory, CtrlRRedrawsInPlaceWhateverTheWidth) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  std::string wide = "1";
  for (int i = 1; i < 70; ++i) wide += "+1";  // 139 columns, wider than the terminal's 120
  terminal.type_line({wide});
  EXPECT_TRUE(terminal.answers("Il y a une erreur"));
  terminal.type_line({"2*3"});
  EXPECT_TRUE(terminal.answers("2 * 3 = 6"));

  // Esc, Ctrl+G, then Enter end a search that has found the wide line after several keys.
  for (const std::string_view ending : {"\x1b", "\x07", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(ending));
    ASSERT_TRUE(terminal.wait_for_editor());
    terminal.send(CTRL_R);
    for (const std::string_view key : {"+", "1", "+"}) {
      terminal.send(key);
      ASSERT_TRUE(terminal.wait_for(std::string(key) + "' : ")) << terminal.unconsumed();
    }
    // The found line's second row, drawn after its first.
    ASSERT_TRUE(terminal.wait_for(wide.substr(wide.size() - 30))) << terminal.unconsumed();
    EXPECT_EQ(search_rows(terminal), 1u) << terminal.screen();
    terminal.send(ending);
    if (ending == "\r") {
      EXPECT_TRUE(terminal.answers("Il y a une erreur"));
    } else {
      ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.unconsumed();
      terminal.type_line({"4*4"});
      EXPECT_TRUE(terminal.answers("4 * 4 = 16"));
    }
    EXPECT_EQ(search_rows(terminal), 0u) << terminal.screen();
  }
  EXPECT_EQ(terminal.leave(), 0);
}

// A weather service that takes its time.
class SlowWeather {
 public:
  explicit SlowWeather(std::chrono::milliseconds delay) {
    server.routes().Get("/data/2.5/weather", [delay](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(delay);
      response.set_content(testing::weather_fixture("current_saint_etienne.json"), "application/json");
    });
    server.start();
  }
  testing::LoopbackServer server;
};

TEST(WaitFeedback, SlowWeatherShowsASpinnerThatIsErasedBeforeTheAnswer) {
  SlowWeather slow(std::chrono::milliseconds(2600));
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + slow.server.base() + "\n"));
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"météo à saint étienne"});
  ASSERT_TRUE(terminal.wait_for(" Connexion au service météo… 1 s")) << terminal.unconsumed();
  ASSERT_TRUE(terminal.wait_for("Connexion au service météo… 2 s")) << terminal.unconsumed();
  ASSERT_TRUE(terminal.wait_for("\r\x1b[K")) << terminal.unconsumed();
  const std::size_t erased = terminal.screen().size() - terminal.unconsumed().size();
  EXPECT_TRUE(terminal.answers("Météo actuelle pour Saint-Étienne"));
  EXPECT_EQ(terminal.screen().find("Connexion au service", erased), std::string::npos)
      << "nothing is drawn once the answer is there";
  EXPECT_EQ(terminal.leave(), 0);
}

TEST(WaitFeedback, SlowVersionCheckAtStartupShowsASpinnerBeforeTheRightsNotice) {
  testing::LoopbackServer update;
  // HEAD requests reach the GET handlers.
  update.routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    response.status = 404;
  });
  update.start();
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_mise_a_jour = " + update.base() + "\n"));
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  const std::string& screen = terminal.screen();
  const std::size_t spinner = screen.find(" Vérification de la version… 1 s");
  const std::size_t erased = screen.find("\r\x1b[K", spinner);
  const std::size_t notice = screen.find("tous droits réservés");
  ASSERT_NE(spinner, std::string::npos) << screen;
  EXPECT_LT(spinner, erased);
  EXPECT_LT(erased, notice);
  EXPECT_EQ(terminal.leave(), 0);
}

TEST(WaitFeedback, QuickAnswersShowNothing) {
  SlowWeather quick(std::chrono::milliseconds(0));
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + quick.server.base() + "\n"));
  PtySession terminal(testing::terminal_setup(home.path()));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"météo à saint étienne"});
  EXPECT_TRUE(terminal.answers("Météo actuelle pour Saint-Étienne"));
  EXPECT_EQ(terminal.screen().find("Connexion au service"), std::string::npos);
  EXPECT_EQ(terminal.leave(), 0);
}

TEST(WaitFeedback, PipedOutputIsTheSameWhetherTheServiceIsSlowOrNot) {
  SlowWeather slow(std::chrono::milliseconds(1800));
  SlowWeather quick(std::chrono::milliseconds(0));
  std::vector<std::string> outputs;
  for (const SlowWeather* weather : {&slow, &quick}) {
    TempDir home;
    testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + weather->server.base() + "\n"));
    const auto ran = testing::run_orvane(testing::ProgramSetup{
        .input = "météo à saint étienne\n", .environment = {{"HOME", home.path().string()}, {"TZ", "UTC"}}});
    EXPECT_EQ(ran.status, 0);
    // From the first prompt on: the greeting before it is chosen at random.
    outputs.push_back(ran.out.substr(std::min(ran.out.find("Marie: "), ran.out.size())));
    EXPECT_FALSE(std::filesystem::exists(home / ".local" / "state" / "orvane")) << "no history without a terminal";
  }
  EXPECT_NE(outputs[0].find("Météo actuelle pour Saint-Étienne"), std::string::npos) << outputs[0];
  EXPECT_EQ(outputs[0], outputs[1]);
}

// An archive sent in pieces, slowly enough for the bar to show: with its length announced, or
// chunked without one.
class SlowDownload {
 public:
  static constexpr std::size_t SIZE = 2 * 1024 * 1024;
  static constexpr std::size_t PIECE = 256 * 1024;

  explicit SlowDownload(bool announced) {
    const auto provide = [](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= SIZE) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      // An archive's body starts with the ZIP signature; the rest is filler.
      std::string piece(PIECE, 'Z');
      if (offset == 0) piece.replace(0, 4, "PK\x03\x04");
      return sink.write(piece.data(), piece.size());
    };
    server.routes().Get(R"(/.*\.zip)", [announced, provide](const httplib::Request&, httplib::Response& response) {
      if (announced) {
        response.set_content_provider(SIZE, "application/zip",
                                      [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                        return provide(offset, sink);
                                      });
      } else {
        response.set_chunked_content_provider("application/zip", provide);
      }
    });
    server.start();
  }
  testing::LoopbackServer server;
};

TEST(WaitFeedback, DownloadShowsAProgressBarThenTheUsualLines) {
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "length announced" : "chunked");
    SlowDownload download(announced);
    TempDir home;
    testing::write_config(home.path(), testing::quiet_config("serveur_mise_a_jour = " + download.server.base() + "\n"));
    PtySession terminal(testing::terminal_setup(home.path()));
    ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
    terminal.type_line({"mise à jour"});
    ASSERT_TRUE(terminal.wait_for("Téléchargement de la mise à jour en cours")) << terminal.unconsumed();
    if (announced) {
      ASSERT_TRUE(terminal.wait_for(" Mio  ")) << terminal.unconsumed();
      const std::string_view bar = terminal.unconsumed();
      EXPECT_NE(terminal.screen().find("/ 2,0 Mio"), std::string::npos) << bar;
      EXPECT_NE(terminal.screen().find("reste "), std::string::npos) << bar;
    } else {
      ASSERT_TRUE(terminal.wait_for(" Mio reçus  ")) << terminal.unconsumed();
    }
    ASSERT_TRUE(terminal.wait_for("\r\x1b[K")) << terminal.unconsumed();
    EXPECT_TRUE(terminal.answers("Terminé ! Fichier enregistré dans : "));
    EXPECT_EQ(std::filesystem::file_size(home / "AssistantOrvaneWindows.zip"), SlowDownload::SIZE);
    EXPECT_EQ(terminal.leave(), 0);
  }
}

}  // namespace
}  // namespace orvane
