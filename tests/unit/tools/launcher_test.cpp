// The application launcher: the name it hears, the way it picks, what it prints, and real
// programs started from temp folders.
#include "tools/launcher.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process.hpp"
#include "session/command_loop.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::FakeWorld;
using testing::TempDir;

// Started programs are never waited for, so a test waits for the trace they leave.
std::string wait_for_lines(const fs::path& file, std::size_t lines) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string contents;
  while (std::chrono::steady_clock::now() < deadline) {
    contents = fs::exists(file) ? testing::read_file(file) : "";
    if (static_cast<std::size_t>(std::ranges::count(contents, '\n')) >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return contents;
}

// A program that appends `word` to `marker` when it runs.
void write_marker_program(const fs::path& file, const fs::path& marker, std::string_view word) {
  fs::create_directories(file.parent_path());
  testing::write_script(file, "#!/bin/sh\necho " + std::string(word) + " >> '" + marker.string() + "'\n");
}

// The world of the tests, but programs really start and the search stays in the given folders.
// What the launcher lets go is waited for at the end, so that no test leaves a process behind.
struct RealProcesses : FakeWorld {
  explicit RealProcesses(std::vector<fs::path> roots) {
    services.start_process = start_process;
    services.poll_process = poll_process;
    services.release_process = [this](const StartedProcess& process) { released.push_back(process); };
    services.launcher_search_roots = [roots = std::move(roots)] { return roots; };
  }
  ~RealProcesses() {
    for (const StartedProcess& process : released) ::waitpid(static_cast<pid_t>(process.id), nullptr, 0);
  }
  RealProcesses(const RealProcesses&) = delete;
  RealProcesses& operator=(const RealProcesses&) = delete;

  std::vector<StartedProcess> released;
};

TEST(ApplicationName, LaunchWordsAreRemovedEverywhere) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"lance steam", "steam"},
      {"lance moi steam", "steam"},
      {"lance moi calculatrice", "calculatrice"},
      {"lance discord", "discord"},
      {"peux-tu lance steam", "peux-tu steam"},
      {"relance steam", "resteam"},
      {"lance moi", "moi"},
      {"lance   firefox  ", "firefox"},
      {"lance lance moi code", "code"},
      {"lance Steam", "Steam"},
  };
  for (const auto& [line, name] : cases) EXPECT_EQ(extract_application_name(line), name) << line;
}

TEST(LaunchWay, DiscordThenTheNineApplicationsThenTheSearch) {
  const std::tuple<std::string_view, LaunchWay, std::string_view> cases[] = {
      {"discord", LaunchWay::discord, ""},
      {"Discord", LaunchWay::discord, ""},
      {"discord stp", LaunchWay::search, ""},
      {"netflix", LaunchWay::uri, "ms-windows-store://pdp/?ProductId=9nblggh3z1qf"},
      {"horloge", LaunchWay::uri, "ms-clock://"},
      {"calculatrice", LaunchWay::uri, "calc://"},
      {"météo", LaunchWay::uri, "ms-weather://"},
      {"MÉTÉO", LaunchWay::uri, "ms-weather://"},
      {"meteo", LaunchWay::search, ""},
      {"musique", LaunchWay::uri, "ms-music://"},
      {"photos", LaunchWay::uri, "ms-photos://"},
      {"film", LaunchWay::uri, "ms-film://"},
      {"cartes", LaunchWay::uri, "ms-maps://"},
      {"store", LaunchWay::uri, "ms-windows-store://"},
      {"steam", LaunchWay::search, ""},
  };
  for (const auto& [name, way, uri] : cases) {
    const LaunchChoice choice = choose_launch_way(name);
    EXPECT_EQ(choice.way, way) << name;
    EXPECT_EQ(choice.uri, uri) << name;
  }
}

TEST(PathForms, QuotedFormEscapesAndPlainFormRepairs) {
  const std::pair<std::string_view, std::string_view> quoted[] = {
      {"C:\\Program Files\\Steam\\steam.exe", "\"C:\\\\Program Files\\\\Steam\\\\steam.exe\""},
      {"/opt/l'outil/\"x\"", "\"/opt/l\\'outil/\\\"x\\\"\""},
      {std::string_view("a\tb\nc\rd\0e", 9), "\"a\\tb\\nc\\rd\\0e\""},
      {"/usr/bin/caf\xC3\xA9", "\"/usr/bin/café\""},
      {"/usr/bin/cafe\xCC\x81", "\"/usr/bin/cafe\\u{301}\""},           // a combining accent
      {"/x/\x1B[0m/\xE2\x80\x8B/\x7F", "\"/x/\\u{1b}[0m/\\u{200b}/\\u{7f}\""},  // controls, format
      {"/x/\xC2\xA0/\xF3\xB0\x80\x80", "\"/x/\\u{a0}/\\u{f0000}\""},     // odd space, private use
      {"/x/caf\xE9", "\"/x/caf\uFFFD\""},
      {"/x/emoji 🚀", "\"/x/emoji 🚀\""},
  };
  for (const auto& [path, form] : quoted) EXPECT_EQ(quoted_path_form(path), form) << path;

  EXPECT_EQ(plain_path_form("C:\\Program Files\\Steam\\steam.exe"), "C:\\Program Files\\Steam\\steam.exe");
  EXPECT_EQ(plain_path_form("/x/l'outil\t/caf\xE9\xFF"), "/x/l'outil\t/caf\uFFFD\uFFFD");
}

TEST(LaunchSearch, AMatchDeepInAnEarlierFolderWinsOverALaterFolder) {
  TempDir first, second, traces;
  const fs::path deep = first / "x" / "y" / "z" / "tool";
  write_marker_program(deep, traces / "ran", "deep");
  write_marker_program(second / "tool", traces / "ran", "shallow");
  RealProcesses world({first / "absent", first.path(), second.path()});

  launch_application(world.services, "lance tool");
  EXPECT_EQ(world.out.str(), "Tentative de lancement de l'application à : \"" + deep.string() +
                                 "\"\nL'application '" + deep.string() + "' a été lancée avec succès.\n");
  EXPECT_EQ(wait_for_lines(traces / "ran", 1), "deep\n");
}

TEST(LaunchSearch, AFoundFileThatCannotStartGivesThreeLines) {
  TempDir root, later, traces;
  const fs::path broken = root / "l'outil" / "tool";
  fs::create_directories(broken.parent_path());
  testing::write_script(broken, "no interpreter line: not a program\n");
  write_marker_program(later / "tool", traces / "ran", "later");
  RealProcesses world({root.path(), later.path()});

  launch_application(world.services, "lance moi tool");
  const std::string plain = (root.path() / "l'outil" / "tool").string();
  const std::string quoted = (root.path() / "l\\'outil" / "tool").string();
  EXPECT_EQ(world.out.str(), "Tentative de lancement de l'application à : \"" + quoted + "\"\n" +
                                 "Erreur lors du lancement de l'application '" + plain +
                                 "': Exec format error (os error 8)\n"
                                 "Aucune application trouvée pour 'tool'\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(traces / "ran")) << "the search goes no further after a failed start";
}

TEST(LaunchSearch, NothingFoundNamesTheApplication) {
  TempDir root;
  fs::create_directories(root / "tool.d");
  testing::write_file(root / "outil introuvable", "not executable");
  RealProcesses world({root.path(), root / "absent"});
  launch_application(world.services, "lance outil introuvable");
  EXPECT_EQ(world.out.str(), "Aucune application trouvée pour 'outil introuvable'\n");
}

TEST(LaunchUri, TheNineApplicationsAreHandedToTheOpener) {
  FakeWorld world;
  launch_application(world.services, "lance horloge");
  launch_application(world.services, "lance moi netflix");
  EXPECT_EQ(world.started, (std::vector<std::vector<std::string>>{
                               {"xdg-open", "ms-clock://"},
                               {"xdg-open", "ms-windows-store://pdp/?ProductId=9nblggh3z1qf"},
                           }));
  EXPECT_EQ(world.out.str(),
            "L'application 'horloge' a été lancée avec succès.\n"
            "L'application 'netflix' a été lancée avec succès.\n");
}

TEST(LaunchUri, AnOpenerThatCannotStartIsReported) {
  FakeWorld world;
  world.services.start_process = [](const std::string&, const std::vector<std::string>&, ProcessOptions) {
    return std::expected<StartedProcess, std::string>(std::unexpected(os_error_text(2)));
  };
  launch_application(world.services, "lance météo");
  EXPECT_EQ(world.out.str(),
            "Erreur lors du lancement de l'application 'météo': No such file or directory (os error 2)\n");
}

struct DiscordCase {
  bool second_start_fails = false;
  std::expected<std::optional<int>, std::string> status{};
  std::string_view printed{};
};

TEST(LaunchDiscord, EveryOutcomeOfTheStartAndTheQuery) {
  const DiscordCase cases[] = {
      {.second_start_fails = true, .printed = "Erreur lors du lancement de Discord: Permission denied (os error 13)\n"},
      {.status = std::optional<int>{},
       .printed = "L'application Discord a été lancée avec succès.\nDiscord est en cours d'exécution.\n"},
      {.status = std::optional<int>{0},
       .printed = "L'application Discord a été lancée avec succès.\nDiscord a démarré correctement.\n"},
      {.status = std::optional<int>{1},
       .printed = "L'application Discord a été lancée avec succès.\nDiscord a rencontré un problème au démarrage.\n"},
      {.status = std::unexpected(os_error_text(10)),
       .printed = "L'application Discord a été lancée avec succès.\n"
                  "Erreur lors du suivi du processus Discord: No child processes (os error 10)\n"},
  };
  for (const DiscordCase& c : cases) {
    FakeWorld world;
    world.services.discord_path = "/opt/Discord/Discord";
    std::vector<ProcessOptions> options;
    world.services.start_process = [&](const std::string& program, const std::vector<std::string>& arguments,
                                       ProcessOptions how) -> std::expected<StartedProcess, std::string> {
      EXPECT_EQ(program, "/opt/Discord/Discord");
      EXPECT_TRUE(arguments.empty());
      options.push_back(how);
      if (c.second_start_fails && options.size() == 2) return std::unexpected(os_error_text(13));
      return StartedProcess{41 + static_cast<long long>(options.size())};
    };
    world.services.poll_process = [&](const StartedProcess& process) {
      EXPECT_EQ(process.id, 43);
      return c.status;
    };
    launch_application(world.services, "lance moi Discord");
    EXPECT_EQ(world.out.str(), c.printed);
    ASSERT_EQ(options.size(), 2U);
    EXPECT_TRUE(options[0].discard_output && options[0].no_window);
    EXPECT_FALSE(options[1].discard_output || options[1].no_window);
  }
}

TEST(LaunchDiscord, StartsTheProgramTwiceOnceWithoutOutput) {
  TempDir folder;
  const fs::path marker = folder / "ran";
  const fs::path running = folder / "running";
  const fs::path discord = folder / "Discord";
  testing::write_file(running, "");
  // Says where its output goes, then runs until the test ends (and its folder goes).
  testing::write_script(discord, "#!/bin/sh\n"
                                 "if [ \"$(readlink /proc/$$/fd/1)\" = /dev/null ]; then echo quiet >> '" +
                                     marker.string() + "'; else echo console >> '" + marker.string() +
                                     "'; fi\n"
                                     "while [ -e '" + running.string() + "' ]; do sleep 0.05; done\n");
  RealProcesses world({});
  world.services.discord_path = discord.string();
  launch_application(world.services, "lance discord");
  EXPECT_EQ(world.out.str(), "L'application Discord a été lancée avec succès.\nDiscord est en cours d'exécution.\n");
  const std::string ran = wait_for_lines(marker, 2);
  fs::remove(running);
  // One start with its output discarded, one on the console, in either order.
  EXPECT_TRUE(ran == "quiet\nconsole\n" || ran == "console\nquiet\n") << ran;

  RealProcesses missing({});
  missing.services.discord_path = (folder / "absent").string();
  launch_application(missing.services, "lance discord");
  EXPECT_EQ(missing.out.str(), "Erreur lors du lancement de Discord: No such file or directory (os error 2)\n");
}

TEST(LaunchCheck, LaunchLinesStartAndPauseTwoSeconds) {
  FakeWorld world;
  world.input = {"relance horloge", "Lance Photos", "lance", "n"};
  Session session = world.make_session();
  world.services.launcher_search_roots = [] { return std::vector<fs::path>{}; };
  const auto result = testing::run_sync(run_command_loop(session));
  ASSERT_TRUE(result);
  // "relance horloge" names "rehorloge", which no folder holds; a bare "lance" is no request.
  EXPECT_NE(world.out.str().find("Aucune application trouvée pour 'rehorloge'\n"), std::string::npos);
  EXPECT_EQ(world.started, (std::vector<std::vector<std::string>>{{"xdg-open", "ms-photos://"}}));
  EXPECT_EQ(world.sleeps, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(2), std::chrono::seconds(2)}));
  EXPECT_NE(world.out.str().find("Voulez-vous que je recherche sur Internet"), std::string::npos);
}

}  // namespace
}  // namespace orvane
