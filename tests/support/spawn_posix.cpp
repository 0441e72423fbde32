// Starting a program on POSIX with posix_spawn: the one place where its environment is built.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "support/spawn.hpp"

namespace orvane::testing {
namespace {

// HOME, TERM and the rest come from the setup alone; PATH is inherited unless the setup gives
// it, with the setup's folders first. See run_program.hpp for the defaults.
std::vector<std::string> environment_of(const ProgramSetup& setup) {
  std::map<std::string, std::string> variables{
      {TIME_SCALE_VARIABLE, QUICK_TIME_SCALE},
      {"http_proxy", std::string(NOWHERE)},
      {"https_proxy", std::string(NOWHERE)},
      {"no_proxy", "127.0.0.1,localhost"},
  };
  for (const auto& [name, value] : setup.environment) variables[name] = value;
  std::string path;
  for (const auto& folder : setup.path_first) path += folder.string() + ":";
  if (const auto given = setup.environment.find("PATH"); given != setup.environment.end()) {
    path += given->second;
  } else {
    const char* inherited = std::getenv("PATH");
    path += inherited != nullptr ? inherited : "/usr/bin:/bin";
  }
  variables["PATH"] = path;
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

pid_t spawn_program(const std::vector<std::string>& command, const ProgramSetup& setup, const ChildStreams& streams) {
  std::vector<std::string> environment = environment_of(setup);
  std::vector<std::string> arguments = command;
  const std::vector<char*> envp = pointers_to(environment);
  const std::vector<char*> argv = pointers_to(arguments);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!streams.terminal.empty()) {
    // Opened after setsid, without O_NOCTTY: it becomes the session's controlling terminal.
    posix_spawn_file_actions_addopen(&actions, 0, streams.terminal.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
  } else {
    posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
    posix_spawn_file_actions_adddup2(&actions, streams.output, 1);
    posix_spawn_file_actions_adddup2(&actions, streams.error, 2);
    if (!setup.output_file.empty())
      posix_spawn_file_actions_addopen(&actions, 1, setup.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  for (const int descriptor : setup.closed_descriptors) posix_spawn_file_actions_addclose(&actions, descriptor);
  if (!setup.working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.working_folder.c_str());

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGDEF;
  if (!streams.terminal.empty()) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  const int failure = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(failure));
  return pid;
}

int exit_status(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace orvane::testing
