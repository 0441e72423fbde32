// The launcher on Windows: its fixed places, the search of real folder trees for ".exe" files,
// and real programs started from them, with their back-slashed paths in the messages.
#include "tools/launcher.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/folders.hpp"
#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "platform/os_error.hpp"
#include "platform/process.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::FakeWorld;
using testing::TempDir;

// The result is optional, matching what find_executable returns, so the two compare directly.
std::optional<std::string> as_text(const fs::path& file) { return path_to_utf8(file); }

// An empty file, its folders created.
void put(const fs::path& file) {
  // The folders are made first because write_file is given a path whose parents may not exist yet.
  fs::create_directories(file.parent_path());
  testing::write_file(file, "");
}

// A real Windows program under `file`: the argument printer of the tests.
void copy_program(const fs::path& file) {
  fs::create_directories(file.parent_path());
  // The copy gives each test a real executable at a path it chooses. std::filesystem::copy_file
  // with default options throws if the target already exists.
  fs::copy_file(path_from_utf8(ORVANE_PRINT_ARGUMENTS), file);
}

TEST(WindowsLauncher, TwentyNineRootsEndingUnderTheProfile) {
  const auto roots = launcher_search_roots(path_from_utf8("C:\\Users\\Zoé"));
  ASSERT_EQ(roots.size(), 29U);
  const std::pair<std::size_t, std::string_view> expected[] = {
      {0, "A:\\"},
      {1, "B:\\"},
      {2, "C:\\Program Files"},
      {3, "C:\\Program Files (x86)"},
      {4, "C:\\Windows\\System32"},
      {5, "D:\\"},
      {27, "Z:\\"},
      {28, "C:\\Users\\Zoé\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
  };
  // Only some indexes are checked. The others are implied by the letter order of D to Z.
  for (const auto& [index, root] : expected) EXPECT_EQ(path_to_utf8(roots[index]), root) << index;
  EXPECT_EQ(launcher_uri_opener(), "explorer");
  EXPECT_EQ(executable_extension(), ".exe");

  ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", L"C:\\Users\\Zo\u00E9"));
  EXPECT_EQ(launcher_discord_path(), "C:\\Users\\Zoé\\AppData\\Local\\Discord\\app-1.0.9166\\Discord.exe");
  // A null value deletes the variable again, so later tests see no profile set here.
  SetEnvironmentVariableW(L"USERPROFILE", nullptr);
}

// The search descends several levels and skips empty folders. The program name matches in any
// case, but an upper-case ".EXE" on disk is not found. A root that does not exist gives nullopt
// rather than an error.
TEST(WindowsFindExecutable, FindsTheProgramDeepInTheTreeWhateverItsCase) {
  TempDir tree;
  fs::create_directories(tree / "a" / "empty");
  put(tree / "a" / "STEAM.EXE");  // the extension must be written ".exe"
  put(tree / "b" / "c" / "d" / "MyTool.exe");
  EXPECT_EQ(find_executable(tree.path(), "mytool", ".exe"), as_text(tree / "b" / "c" / "d" / "MyTool.exe"));
  EXPECT_EQ(find_executable(tree.path(), "steam", ".exe"), std::nullopt);
  EXPECT_EQ(find_executable(tree / "absent", "mytool", ".exe"), std::nullopt);
}

// A folder named "tool.exe" is descended into and never returned, whether the walk starts above it
// or inside it.
TEST(WindowsFindExecutable, AFolderNamedLikeTheProgramIsSearchedNotReturned) {
  TempDir tree;
  put(tree / "tool.exe" / "bin" / "tool.exe");
  EXPECT_EQ(find_executable(tree.path(), "tool", ".exe"), as_text(tree / "tool.exe" / "bin" / "tool.exe"));
  EXPECT_EQ(find_executable(tree / "tool.exe" / "bin", "tool", ".exe"),
            as_text(tree / "tool.exe" / "bin" / "tool.exe"));
}

TEST(WindowsFindExecutable, ReadsFoldersTooLargeForOneListingBatch) {
  TempDir tree;
  // 1500 long names force the folder listing past one batch. The program is written last so that
  // it lies beyond the first batch.
  for (int i = 0; i < 1500; ++i) testing::write_file(tree / ("some-rather-long-file-name-" + std::to_string(i)), "");
  testing::write_file(tree / "tool.exe", "");
  EXPECT_EQ(find_executable(tree.path(), "tool", ".exe"), as_text(tree / "tool.exe"));
}

TEST(WindowsFindExecutable, CtrlCEndsTheWalk) {
  TempDir tree;
  put(tree / "a" / "b" / "tool.exe");
  // While the interruption flag is set, the walk gives up with nullopt even though the program
  // exists.
  request_interruption();
  const auto found = find_executable(tree.path(), "tool", ".exe");
  clear_interruption();
  EXPECT_EQ(found, std::nullopt);
  // After clear_interruption, the same call finds the program, so the flag was the only cause of
  // the earlier nullopt.
  EXPECT_EQ(find_executable(tree.path(), "tool", ".exe"), as_text(tree / "a" / "b" / "tool.exe"));
}

// A drive letter that the test gives to one of its folders (subst), taken back at the end.
class SubstitutedDrive {
 public:
  // The constructor tries free letters from P to Y, in order. Bit n of the GetLogicalDrives mask
  // is letter 'A' + n, so P tests bit 15. The first letter that DefineDosDeviceW maps to the
  // folder is kept. If none works, drive_ stays empty.
  explicit SubstitutedDrive(const fs::path& folder) {
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'P'; letter <= L'Y'; ++letter) {
      if ((used & (1U << (letter - L'A'))) != 0) continue;
      const std::wstring drive{letter, L':'};
      if (DefineDosDeviceW(0, drive.c_str(), folder.c_str())) {
        drive_ = drive;
        return;
      }
    }
  }
  ~SubstitutedDrive() {
    // The definition is removed only when one was made, using the same letter.
    if (!drive_.empty()) DefineDosDeviceW(DDD_REMOVE_DEFINITION, drive_.c_str(), nullptr);
  }
  // Copying is deleted so the mapping is removed once, by its only owner.
  SubstitutedDrive(const SubstitutedDrive&) = delete;
  SubstitutedDrive& operator=(const SubstitutedDrive&) = delete;

  // Empty when no letter could be given.
  const std::wstring& drive() const { return drive_; }

 private:
  std::wstring drive_;
};

TEST(WindowsFindExecutable, ASubstitutedDriveIsNotWalked) {
  TempDir tree;
  put(tree / "bin" / "tool.exe");
  const SubstitutedDrive substituted(tree.path());
  if (substituted.drive().empty()) GTEST_SKIP() << "no drive letter could be substituted here";
  // The root is the drive letter with a trailing backslash, such as "P:\".
  const fs::path root = substituted.drive() + L"\\";
  // The drive shows the folder: a walk of it would find the program. Wine names such a drive
  // but shows nothing through it.
  if (!fs::exists(root / "bin" / "tool.exe")) GTEST_SKIP() << "a substituted drive shows nothing here";
  // Neither the drive root nor a folder under it is walked, while the real folder behind the drive
  // still yields the program.
  EXPECT_EQ(find_executable(root, "tool", ".exe"), std::nullopt);
  EXPECT_EQ(find_executable(root / "bin", "tool", ".exe"), std::nullopt);
  EXPECT_EQ(find_executable(tree.path(), "tool", ".exe"), as_text(tree / "bin" / "tool.exe"));
}

// The test world, but programs really start and the search stays in the given folders.
struct RealProcesses : FakeWorld {
  // The roots vector is moved into the lambda, which returns a copy on each call, so the search
  // sees only these folders. Starting, polling and releasing use the platform's process functions.
  explicit RealProcesses(std::vector<fs::path> roots) {
    services.start_process = start_process;
    services.poll_process = poll_process;
    services.release_process = release_process;
    services.launcher_search_roots = [roots = std::move(roots)] { return roots; };
  }
};

TEST(WindowsLaunch, TheFoundProgramStartsAndItsPathIsShownBothWays) {
  TempDir root;
  const fs::path program = root / "l'outil" / "Tool.exe";
  copy_program(program);
  // The missing first root is passed over without any message, and the program is found in the
  // second.
  RealProcesses world({root / "absent", root.path()});
  launch_application(world.services, "lance tool");
  const std::string plain = path_to_utf8(program);
  std::string quoted;
  // The expected quoted form is rebuilt by doubling backslashes and escaping the apostrophe of
  // "l'outil".
  for (const char c : plain) quoted += c == '\\' ? "\\\\" : c == '\'' ? "\\'" : std::string(1, c);
  // The attempt line shows the quoted form, and the success line shows the plain form of the same
  // path.
  const std::string expected =
      "Tentative de lancement de l'application à : \"" + quoted + "\"\nL'application '" + plain + "' a été lancée avec succès.\n";
  EXPECT_EQ(world.out.str(), expected);
  // A typed extension names the same program, in any case.
  for (const std::string_view line : {"lance tool.exe", "lance Tool.EXE"}) {
    // Clearing the stream lets each run be compared on its own output.
    world.out.str("");
    launch_application(world.services, line);
    EXPECT_EQ(world.out.str(), expected) << line;
  }
}

// The text file has the right name, so the search finds it but the start fails. The output is
// three lines: the attempt, the error (with the OS code in "(os error ...)"), and the not-found
// line for the typed name.
TEST(WindowsLaunch, AFileThatIsNoProgramGivesThreeLines) {
  TempDir root;
  const fs::path broken = root / "tool.exe";
  testing::write_file(broken, "not a program");
  RealProcesses world({root.path()});
  launch_application(world.services, "lance tool");
  const std::string plain = path_to_utf8(broken);
  const std::string out = world.out.str();
  EXPECT_TRUE(out.starts_with("Tentative de lancement de l'application à : ")) << out;
  EXPECT_NE(out.find("\nErreur lors du lancement de l'application '" + plain + "': "), std::string::npos) << out;
  EXPECT_NE(out.find(" (os error "), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\nAucune application trouvée pour 'tool'\n")) << out;
}

TEST(WindowsLaunch, DiscordStartsTwiceAndIsAskedAboutAtOnce) {
  TempDir root;
  // No search roots are given, because the discord way starts the program at discord_path
  // directly.
  RealProcesses world({});
  world.services.discord_path = path_to_utf8(root / "Discord.exe");
  copy_program(root / "Discord.exe");
  launch_application(world.services, "lance discord");
  // The program ends at once for want of arguments: still running or already ended with 2.
  const std::string out = world.out.str();
  // The poll follows the second start at once, so the argument printer may still be running or may
  // have exited with 2. Both messages are accepted.
  EXPECT_TRUE(out == "L'application Discord a été lancée avec succès.\nDiscord est en cours d'exécution.\n" ||
              out == "L'application Discord a été lancée avec succès.\nDiscord a rencontré un problème au démarrage.\n")
      << out;

  RealProcesses missing({});
  missing.services.discord_path = path_to_utf8(root / "absent.exe");
  launch_application(missing.services, "lance discord");
  // When the first start fails, only the error line is printed, with no success line.
  EXPECT_EQ(missing.out.str(), "Erreur lors du lancement de Discord: " + os_error_text(ERROR_FILE_NOT_FOUND) + "\n");
}

}  // namespace
}  // namespace orvane
