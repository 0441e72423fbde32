// The application launcher with real programs started from temp folders.
#include "tools/launcher.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::FakeWorld;
using testing::TempDir;

// Started programs are never waited for, so a test waits for the trace they leave.
std::string wait_for_lines(const fs::path& file, std::size_t lines) {
  // The 20-second deadline keeps a program that never writes from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string contents;
  while (std::chrono::steady_clock::now() < deadline) {
    contents = fs::exists(file) ? testing::read_file(file) : "";
    // Returns once the trace has at least `lines` lines, whatever those lines say.
    if (static_cast<std::size_t>(std::ranges::count(contents, '\n')) >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return contents;
}

// A program that appends `word` to `marker` when it runs.
void write_marker_program(const fs::path& file, const fs::path& marker, std::string_view word) {
  fs::create_directories(file.parent_path());
  // The word is appended, so two runs leave two lines and the order in which they ran.
  testing::write_script(file, "#!/bin/sh\necho " + std::string(word) + " >> '" + marker.string() + "'\n");
}

// The world of the tests, but programs really start and the search stays in the given folders.
// What the launcher lets go is waited for at the end, so that no test leaves a process behind.
struct RealProcesses : FakeWorld {
  // The roots are moved into the lambda and returned on each search.
  explicit RealProcesses(std::vector<fs::path> roots) {
    services.start_process = start_process;
    services.poll_process = poll_process;
    services.release_process = [this](const StartedProcess& process) { released.push_back(process); };
    services.launcher_search_roots = [roots = std::move(roots)] { return roots; };
  }
  ~RealProcesses() {
    // Reaping each released process ends the test with none left running or as a zombie.
    for (const StartedProcess& process : released) ::waitpid(static_cast<pid_t>(process.id), nullptr, 0);
  }
  RealProcesses(const RealProcesses&) = delete;
  RealProcesses& operator=(const RealProcesses&) = delete;

  std::vector<StartedProcess> released;
};

TEST(LaunchSearch, AMatchDeepInAnEarlierFolderWinsOverALaterFolder) {
  TempDir first, second, traces;
  const fs::path deep = first / "x" / "y" / "z" / "tool";
  write_marker_program(deep, traces / "ran", "deep");
  write_marker_program(second / "tool", traces / "ran", "shallow");
  // A missing first root is skipped. The first folder then wins although its match lies three
  // folders deep.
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
  // With no #! line the start fails with os error 8, and the later tool must not be tried.
  testing::write_script(broken, "no interpreter line: not a program\n");
  write_marker_program(later / "tool", traces / "ran", "later");
  RealProcesses world({root.path(), later.path()});

  launch_application(world.services, "lance moi tool");
  const std::string plain = (root.path() / "l'outil" / "tool").string();
  // The tried line escapes the apostrophe with a backslash, while the error line shows the plain
  // path.
  const std::string quoted = (root.path() / "l\\'outil" / "tool").string();
  EXPECT_EQ(world.out.str(), "Tentative de lancement de l'application à : \"" + quoted + "\"\n" +
                                 "Erreur lors du lancement de l'application '" + plain +
                                 "': Format de programme non reconnu (os error 8)\n"
                                 "Aucune application trouvée pour 'tool'\n");
  // The pause gives a wrongly started later program time to write its trace.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(traces / "ran")) << "the search goes no further after a failed start";
}

TEST(LaunchSearch, NothingFoundNamesTheApplication) {
  TempDir root;
  // A folder named "tool.d" and a non-executable file with the exact name both fail to count as a
  // match.
  fs::create_directories(root / "tool.d");
  testing::write_file(root / "outil introuvable", "not executable");
  RealProcesses world({root.path(), root / "absent"});
  launch_application(world.services, "lance outil introuvable");
  EXPECT_EQ(world.out.str(), "Aucune application trouvée pour 'outil introuvable'\n");
}

TEST(LaunchDiscord, StartsTheProgramTwiceOnceWithoutOutput) {
  TempDir folder;
  const fs::path marker = folder / "ran";
  const fs::path running = folder / "running";
  const fs::path discord = folder / "Discord";
  // The script keeps running while this file exists, so both starts can be observed at once.
  testing::write_file(running, "");
  // Says where its output goes, then runs until the test ends (and its folder goes).
  testing::write_script(discord, "#!/bin/sh\n"
                                 "if [ \"$(readlink /proc/$$/fd/1)\" = /dev/null ]; then echo quiet >> '" +
                                     marker.string() + "'; else echo console >> '" + marker.string() +
                                     "'; fi\n"
                                     "while [ -e '" + running.string() + "' ]; do sleep 0.05; done\n");
  // No search roots are given: Discord is started from discord_path alone.
  RealProcesses world({});
  world.services.discord_path = discord.string();
  launch_application(world.services, "lance discord");
  // Discord's success prints two lines and no tried line.
  EXPECT_EQ(world.out.str(), "L'application Discord a été lancée avec succès.\nDiscord est en cours d'exécution.\n");
  const std::string ran = wait_for_lines(marker, 2);
  // Removing the file lets both copies end, so the destructor's waitpid returns.
  fs::remove(running);
  // One start with its output discarded, one on the console, in either order.
  EXPECT_TRUE(ran == "quiet\nconsole\n" || ran == "console\nquiet\n") << ran;

  RealProcesses missing({});
  // A missing Discord file gives the system's error with its number.
  missing.services.discord_path = (folder / "absent").string();
  launch_application(missing.services, "lance discord");
  EXPECT_EQ(missing.out.str(), "Erreur lors du lancement de Discord: Aucun fichier ou dossier de ce nom (os error 2)\n");
}

}  // namespace
}  // namespace orvane
