// The application launcher: the name it hears, the way it picks and what it prints, with the
// system's processes replaced by recorders (real programs: launcher_*_test.cpp).
#include "tools/launcher.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/command_loop.hpp"
#include "platform/launcher.hpp"
#include "platform/os_error.hpp"
#include "platform/process.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::FakeWorld;

// The program that opens application addresses on this system.
std::string opener() { return std::string(launcher_uri_opener()); }

// Each case runs extract_application_name on a spoken line. Every "lance" is dropped, even inside
// a word ("relance steam" gives "resteam"), and a "moi" right after a dropped "lance" goes with
// it. A lone "moi" with nothing after it is kept as the name. Outer spaces are trimmed, and the
// case of the name is kept.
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
  // Streaming the input line into the expectation names the failing case in the test output.
  for (const auto& [line, name] : cases) EXPECT_EQ(extract_application_name(line), name) << line;
}

// The cases show that choose_launch_way matches the whole name, with no extra words allowed
// ("discord stp" falls to search). The match ignores case, accented capitals included ("MÉTÉO"),
// but does not fold accents ("meteo" falls to search). The uri is empty for every way but
// LaunchWay::uri.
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
    // Each choice is compared on both fields, so a name that picks the right way with a wrong
    // address still fails.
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

  // The plain form adds no quotes and leaves backslashes as typed.
  EXPECT_EQ(plain_path_form("C:\\Program Files\\Steam\\steam.exe"), "C:\\Program Files\\Steam\\steam.exe");
  // Plain lines keep the name readable, but nothing in it reaches the terminal as a control.
  EXPECT_EQ(plain_path_form("/x/l'outil\t/caf\xE9\xFF"), "/x/l'outil\\u{9}/caf\uFFFD\uFFFD");
  EXPECT_EQ(plain_path_form("/jeux/\x1B]0;pwned\x07\x1B[2J.exe"), "/jeux/\\u{1b}]0;pwned\\u{7}\\u{1b}[2J.exe");
}

TEST(LaunchUri, TheNineApplicationsAreHandedToTheOpener) {
  // The fake world records every start as the program followed by its arguments, in call order.
  FakeWorld world;
  launch_application(world.services, "lance horloge");
  launch_application(world.services, "lance moi netflix");
  // Each URI reaches the opener as its only argument, and the two launches keep their order.
  EXPECT_EQ(world.started, (std::vector<std::vector<std::string>>{
                               {opener(), "ms-clock://"},
                               {opener(), "ms-windows-store://pdp/?ProductId=9nblggh3z1qf"},
                           }));
  // The success line names the application by the extracted name, after "lance" and "moi" are
  // removed.
  EXPECT_EQ(world.out.str(),
            "L'application 'horloge' a été lancée avec succès.\n"
            "L'application 'netflix' a été lancée avec succès.\n");
}

TEST(LaunchUri, AnOpenerThatCannotStartIsReported) {
  FakeWorld world;
  // This start_process always fails, so the opener never runs. The error text from os_error_text
  // goes straight into the message.
  world.services.start_process = [](const std::string&, const std::vector<std::string>&, ProcessOptions) {
    return std::expected<StartedProcess, std::string>(std::unexpected(os_error_text(2)));
  };
  launch_application(world.services, "lance météo");
  // A failed start prints this single line and no success line.
  EXPECT_EQ(world.out.str(), "Erreur lors du lancement de l'application 'météo': " + os_error_text(2) + "\n");
}

// status is what the process query returns. An empty optional means the process is still running,
// a number is its exit code, and an error is a failed query.
struct DiscordCase {
  bool second_start_fails = false;
  std::expected<std::optional<int>, std::string> status{};
  std::string printed{};
};

// Each case runs in a fresh world. The start fake numbers processes 42 and 43 from the count of
// calls, so the poll's check on id 43 proves that only the second started process is queried. Exit
// code 0 reads as a good start, and a non-zero code such as 1 reads as a problem.
TEST(LaunchDiscord, EveryOutcomeOfTheStartAndTheQuery) {
  const DiscordCase cases[] = {
      {.second_start_fails = true, .printed = "Erreur lors du lancement de Discord: " + os_error_text(13) + "\n"},
      {.status = std::optional<int>{},
       .printed = "L'application Discord a été lancée avec succès.\nDiscord est en cours d'exécution.\n"},
      {.status = std::optional<int>{0},
       .printed = "L'application Discord a été lancée avec succès.\nDiscord a démarré correctement.\n"},
      {.status = std::optional<int>{1},
       .printed = "L'application Discord a été lancée avec succès.\nDiscord a rencontré un problème au démarrage.\n"},
      {.status = std::unexpected(os_error_text(10)),
       .printed = "L'application Discord a été lancée avec succès.\n"
                  "Erreur lors du suivi du processus Discord: " + os_error_text(10) + "\n"},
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
      // Only the second call can fail, so the first start always succeeds in these cases.
      if (c.second_start_fails && options.size() == 2) return std::unexpected(os_error_text(13));
      // 41 plus the call count gives 42 for the first start and 43 for the second.
      return StartedProcess{41 + static_cast<long long>(options.size())};
    };
    // Any poll of another id fails the expectation inside the fake.
    world.services.poll_process = [&](const StartedProcess& process) {
      EXPECT_EQ(process.id, 43);
      return c.status;
    };
    launch_application(world.services, "lance moi Discord");
    EXPECT_EQ(world.out.str(), c.printed);
    // Both starts happen in every case, the failing one included. The ASSERT stops the case before
    // options is indexed if fewer than two were recorded.
    ASSERT_EQ(options.size(), 2U);
    // The first start discards output and hides its window, while the second does neither.
    EXPECT_TRUE(options[0].discard_output && options[0].no_window);
    EXPECT_FALSE(options[1].discard_output || options[1].no_window);
  }
}

TEST(LaunchCheck, LaunchLinesStartAndPauseTwoSeconds) {
  FakeWorld world;
  // "relance horloge" and "Lance Photos" are launch lines, and a bare "lance" names nothing. The
  // final "n" is input left for the search offer checked below.
  world.input = {"relance horloge", "Lance Photos", "lance", "n"};
  Session session = world.make_session();
  // With no search roots, a name that has no URI is searched for in no folder and is reported as
  // not found.
  world.services.launcher_search_roots = [] { return std::vector<fs::path>{}; };
  const auto result = testing::run_sync(run_command_loop(session));
  // The loop must end with a value once the input runs out.
  ASSERT_TRUE(result);
  // "relance horloge" names "rehorloge", which no folder holds; a bare "lance" is no request.
  EXPECT_NE(world.out.str().find("Aucune application trouvée pour 'rehorloge'\n"), std::string::npos);
  // Only "photos" has a URI, so it is the one start recorded, and the capital in "Lance Photos"
  // does not stop the match.
  EXPECT_EQ(world.started, (std::vector<std::vector<std::string>>{{opener(), "ms-photos://"}}));
  // One two-second pause is recorded for each of the two launch lines, and none for the bare
  // "lance".
  EXPECT_EQ(world.sleeps, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(2), std::chrono::seconds(2)}));
  EXPECT_NE(world.out.str().find("Voulez-vous que je recherche sur Internet"), std::string::npos);
}

}  // namespace
}  // namespace orvane
