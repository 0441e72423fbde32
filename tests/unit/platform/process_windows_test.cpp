// Starting programs on Windows: the command line that carries each argument intact, exit codes
// read by polling, and the system's error text.
#include "platform/os_error.hpp"
#include "platform/process.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "platform/windows/command_line_windows.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

std::optional<int> wait_for_exit(const StartedProcess& process) {
  for (int i = 0; i < 1000; ++i) {
    const auto status = poll_process(process);
    if (!status) return std::nullopt;
    if (status->has_value()) return **status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(WindowsProcess, CommandLineQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(command_line("explorer", {"ms-settings:"}), L"explorer ms-settings:");
  EXPECT_EQ(command_line("C:\\Program Files\\App\\app.exe", {""}), L"\"C:\\Program Files\\App\\app.exe\" \"\"");
  EXPECT_EQ(command_line("cmd", {"/C", "start", "aide.html"}), L"cmd /C start aide.html");
  EXPECT_EQ(command_line("p", {"a \"b\"", "c:\\dir\\", "c:\\my dir\\", "x\\\\\"y"}),
            L"p \"a \\\"b\\\"\" c:\\dir\\ \"c:\\my dir\\\\\" \"x\\\\\\\\\\\"y\"");
}

TEST(WindowsProcess, EveryArgumentArrivesAsGiven) {
  testing::TempDir folder;
  const std::filesystem::path log = folder / "arguments.txt";
  const std::vector<std::string> arguments{
      "a b", "", "guillemet\"dedans", "fin\\", "C:\\mes dossiers\\", "\\\\\"", "%PATH%", "&|<>^", "Zoé ✨",
  };
  std::vector<std::string> call{log.string()};
  call.insert(call.end(), arguments.begin(), arguments.end());
  const auto started = start_process(ORVANE_PRINT_ARGUMENTS, call, ProcessOptions{.discard_output = true, .no_window = true});
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(wait_for_exit(*started), 7);
  std::string expected;
  for (const auto& argument : arguments) expected += argument + "\n";
  EXPECT_EQ(testing::read_file(log), expected);
}

TEST(WindowsProcess, ExitCodeOfASystemProgram) {
  const auto started = start_process("cmd", {"/C", "exit", "3"}, ProcessOptions{.discard_output = true, .no_window = true});
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(wait_for_exit(*started), 3);
  // Once its end has been reported, the process is no longer tracked.
  EXPECT_FALSE(poll_process(*started));
}

TEST(WindowsProcess, FailuresCarryTheSystemText) {
  const auto missing = start_process("C:\\nulle-part\\absent.exe", {});
  ASSERT_FALSE(missing);
  // Windows says the path is not found (3), Wine that the file is not (2).
  EXPECT_TRUE(std::regex_match(missing.error(), std::regex(".+ \\(os error [23]\\)"))) << missing.error();
  EXPECT_TRUE(os_error_text(2).ends_with(" (os error 2)"));

  const auto started = start_process("cmd", {"/C", "exit", "0"}, ProcessOptions{.discard_output = true, .no_window = true});
  ASSERT_TRUE(started) << started.error();
  release_process(*started);
  EXPECT_FALSE(poll_process(*started));
}

}  // namespace
}  // namespace orvane
