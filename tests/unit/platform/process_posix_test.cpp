// Starting real programs on POSIX: what of the assistant's own a started program holds.
#include "platform/process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The descriptors the process holds open besides the standard streams (which it has as the
// test runner gave them), in order.
std::vector<int> other_descriptors(long long pid) {
  std::vector<int> numbers;
  for (const auto& entry : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "fd")) {
    const int number = std::stoi(entry.path().filename().string());
    if (number > STDERR_FILENO) numbers.push_back(number);
  }
  std::ranges::sort(numbers);
  return numbers;
}

TEST(StartProcess, TheProgramInheritsTheStandardStreamsAndNothingElse) {
  // A pipe without close-on-exec, as libraries open them.
  int inherited[2];
  ASSERT_EQ(::pipe(inherited), 0);
  const std::pair<const char*, ProcessOptions> cases[] = {
      {"as it is", {}},
      {"a desktop application", {.discard_output = true, .discard_input = true}},
      {"for the foreground", {.foreground = true}},
      {"in another folder", {.working_folder = "/"}},
  };
  for (const auto& [name, options] : cases) {
    SCOPED_TRACE(name);
    // A program that opens nothing of its own while it waits; started, it has already replaced
    // the starter's copy of us, so what it holds now is what it inherited.
    const auto started = start_process("sleep", {"30"}, options);
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(other_descriptors(started->id), std::vector<int>{});
    ::kill(static_cast<pid_t>(started->id), SIGKILL);
    ::waitpid(static_cast<pid_t>(started->id), nullptr, 0);
  }
  ::close(inherited[0]);
  ::close(inherited[1]);
}

}  // namespace
}  // namespace orvane
