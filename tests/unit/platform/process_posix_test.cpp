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

// What the descriptors of a process above the standard streams point at ("pipe:[1234]",
// "socket:[99]", a path), in order.
std::vector<std::string> descriptor_targets(const std::string& process) {
  std::vector<std::string> targets;
  for (const auto& entry : fs::directory_iterator(fs::path("/proc") / process / "fd")) {
    if (std::stoi(entry.path().filename().string()) <= STDERR_FILENO) continue;
    std::error_code error;
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (!error) targets.push_back(target.string());
  }
  std::ranges::sort(targets);
  return targets;
}

// Which of ours the process holds. Compared by what they point at, not by number: a starting
// program's loader briefly opens its libraries on the low numbers.
std::vector<std::string> ours_held_by(long long pid) {
  const std::vector<std::string> ours = descriptor_targets("self");
  std::vector<std::string> held;
  for (const std::string& target : descriptor_targets(std::to_string(pid)))
    if (std::ranges::find(ours, target) != ours.end()) held.push_back(target);
  return held;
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
    // Started, it has already replaced the starter's copy of us, so what of ours it holds now
    // is what it inherited.
    const auto started = start_process("sleep", {"30"}, options);
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(ours_held_by(started->id), std::vector<std::string>{});
    ::kill(static_cast<pid_t>(started->id), SIGKILL);
    ::waitpid(static_cast<pid_t>(started->id), nullptr, 0);
  }
  ::close(inherited[0]);
  ::close(inherited[1]);
}

}  // namespace
}  // namespace orvane
