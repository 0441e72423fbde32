// The application launcher in the built Windows program: a program found by the search of the
// fixed folders and started, its back-slashed path shown quoted and plain.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "platform/folders.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::ProgramSetup;
using testing::TempDir;

// A folder of its own under "C:\Program Files", the first fixed folder that exists, removed at
// the end. Under Wine it lies in the test prefix; on Windows it needs an administrator.
class ProgramFilesFolder {
 public:
  ProgramFilesFolder()
      : path_(std::filesystem::path(L"C:\\Program Files") / ("orvane-e2e-" + std::to_string(GetCurrentProcessId()))) {
    std::error_code error;
    created_ = std::filesystem::create_directories(path_, error);
  }
  ~ProgramFilesFolder() {
    std::error_code ignored;
    if (created_) std::filesystem::remove_all(path_, ignored);
  }
  ProgramFilesFolder(const ProgramFilesFolder&) = delete;
  ProgramFilesFolder& operator=(const ProgramFilesFolder&) = delete;

  bool created() const { return created_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool created_ = false;
};

TEST(WindowsLauncherProgram, FindsAndStartsAProgramInTheProgramFolders) {
  ProgramFilesFolder folder;
  if (!folder.created()) GTEST_SKIP() << "C:\\Program Files cannot be written here";
  const auto program = folder.path() / "Orvane-Essai-Lanceur.exe";
  std::filesystem::copy_file(path_from_utf8(ORVANE_PRINT_ARGUMENTS), program);

  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  const auto run = testing::run_orvane(ProgramSetup{.input = "lance moi orvane-essai-lanceur\n",
                                                    .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string plain = path_to_utf8(program);
  std::string quoted;
  for (const char c : plain) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_TRUE(run.out.ends_with("\n Marie: Tentative de lancement de l'application à : \"" + quoted + "\"\n" +
                                "L'application '" + plain + "' a été lancée avec succès.\n\n Marie: \n"))
      << run.out;
}

}  // namespace
}  // namespace orvane
