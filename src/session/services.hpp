// Everything the assistant asks of the outside world, filled by `main` with the real system
// and by tests with loopback servers, temp folders and recorders.
#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/desktop_applications.hpp"
#include "platform/http.hpp"
#include "platform/launcher.hpp"
#include "platform/line_editor.hpp"
#include "platform/process.hpp"
#include "platform/speech.hpp"
#include "session/background_task.hpp"
#include "session/wait_indicator.hpp"

namespace orvane {

// What may be lent to a coroutine. The main task owns the Session and these Services for the
// whole run, and every coroutine of a turn ends before the turn does: features take `Session&`
// and `Services&` parameters, and nothing else by reference. Every other coroutine parameter is
// taken by value (no `const std::string&`, no reference to a local), and work handed to a worker
// thread owns or shares everything it touches, never a reference into a coroutine frame. The
// clang-tidy checks in CI hold the code to this; the lent records are the only places marked.
// How the arguments of a co_await are made: session/background_task.hpp.
struct Services {
  // Writes the prompt and reads the line typed after it; on a terminal the line editor draws
  // the prompt itself.
  std::function<ReadLineResult(std::string_view prompt)> read_line{};
  // The same with a time limit, where the reader can keep what is being typed (the line
  // editor); unset otherwise, and then what comes due waits for the line to be entered.
  TimedReader read_line_within{};
  // Hands a command line to the line editor's history (Up, Ctrl+R); unset when lines are read
  // plainly, and then no history is kept at all.
  std::function<void(std::string_view line)> remember_line{};
  // Shows that a slow wait goes on (a spinner, or a progress bar when `progress` is given)
  // until the returned indicator is dropped; unset when output is not a terminal.
  std::function<WaitIndicator(std::string label, std::shared_ptr<const TransferProgress> progress)> show_wait{};
  std::ostream& out;
  std::ostream& err;
  bool colour = true;  // false when NO_COLOR is set

  std::function<std::optional<std::string>(const std::string& name)> environment{};
  std::function<std::optional<std::filesystem::path>()> home_folder{};
  std::function<std::optional<std::filesystem::path>()> downloads_folder{};
  // Where lasting state goes instead of the XDG state folder (Windows); unset or nothing: XDG.
  std::function<std::optional<std::filesystem::path>()> local_data_folder{};

  std::function<LocalTime()> local_time{};
  // The wall clock as an instant (seconds since 1970-01-01 00:00 UTC), and the local time at an
  // instant and back, for what must hold across runs (the reminders).
  std::function<std::int64_t()> utc_now{};
  std::function<LocalTime(std::int64_t utc_seconds)> local_time_at{};
  std::function<std::int64_t(const LocalTime&)> utc_seconds_at{};
  // A clock that only goes forward, for timers and delayed commands.
  std::function<std::chrono::steady_clock::time_point()> steady_now{};
  // A uniform integer in [0, bound).
  std::function<std::uint64_t(std::uint64_t bound)> random_below{};
  // Blocks the thread.
  std::function<void(std::chrono::milliseconds)> sleep{};
  // Waits on the runtime's timer.
  std::function<asio::awaitable<void>(std::chrono::milliseconds)> wait{};

  // Runs the exchange on a worker thread and resumes on the main task.
  std::function<asio::awaitable<HttpResult>(HttpRequest)> http{};

  std::function<std::expected<Voice, std::string>()> create_voice{};
  std::function<std::expected<void, std::string>(const std::string& url)> open_url{};
  std::function<std::expected<void, std::string>(const std::string& path)> open_file{};
  std::function<std::expected<StartedProcess, std::string>(
      const std::string& program, const std::vector<std::string>& arguments, ProcessOptions)>
      start_process{};
  std::function<std::expected<std::optional<int>, std::string>(const StartedProcess&)> poll_process{};

  // Where the application launcher looks, in order.
  std::function<std::vector<std::filesystem::path>()> launcher_search_roots{};
  // The desktop's application records as the launcher last read them, kept for the session;
  // nothing: they are read at each search.
  std::shared_ptr<DesktopRecords> desktop_records{};
  std::string discord_path{};

  // Background work (the startup version check): starts a task on a worker thread at once.
  TaskStarter start_on_worker{};

  // Application launcher: lets a started program run on unwatched.
  std::function<void(const StartedProcess&)> release_process{};
  // How the launcher finds and starts programs, and whether it may lend the terminal to one
  // (then run_in_foreground does, until the program ends).
  LauncherStyle launcher_style = LauncherStyle::fixed_places;
  std::function<bool()> can_hand_over_terminal = [] { return false; };
  std::function<std::expected<int, std::string>(const StartedProcess&)> run_in_foreground{};
};

}  // namespace orvane
