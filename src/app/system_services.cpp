// The composition root: the real system behind every service the assistant asks for, with the
// pauses and worker hand-offs that make them interruptible.
#include "app/system_services.hpp"

#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "app/command_loop.hpp"
#include "app/wait_feedback.hpp"
#include "platform/browser.hpp"
#include "platform/console.hpp"
#include "platform/environment.hpp"
#include "platform/folders.hpp"
#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "platform/line_editor.hpp"
#include "platform/speech.hpp"
#include "session/services.hpp"

namespace {

asio::awaitable<orvane::HttpResult> exchange_on_worker(std::shared_ptr<orvane::KeptHttpClients> clients,
                                                       orvane::HttpRequest request) {
  co_return orvane::perform_http(*clients, request);
}

// The exchange gives up on Ctrl+C on its worker; only once it has let go of everything the
// caller lent it (a download's file) does the caller's frame unwind.
asio::awaitable<orvane::HttpResult> interruptible_exchange(asio::thread_pool::executor_type workers,
                                                           std::shared_ptr<orvane::KeptHttpClients> clients,
                                                           orvane::HttpRequest request) {
  request.cancelled = orvane::interruption_requested;
  orvane::HttpResult result = co_await asio::co_spawn(
      workers, exchange_on_worker(std::move(clients), std::move(request)), asio::use_awaitable);
  orvane::stop_if_interrupted();
  co_return result;
}

// Pauses look at Ctrl+C this often.
constexpr std::chrono::milliseconds INTERRUPTION_CHECK{20};

asio::awaitable<void> interruptible_wait(std::chrono::milliseconds duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  const auto end = std::chrono::steady_clock::now() + duration;
  while (true) {
    orvane::stop_if_interrupted();
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) co_return;
    timer.expires_after(std::min<std::chrono::steady_clock::duration>(left, INTERRUPTION_CHECK));
    co_await timer.async_wait(asio::use_awaitable);
  }
}

void interruptible_sleep(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (true) {
    orvane::stop_if_interrupted();
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, INTERRUPTION_CHECK));
  }
}

// Ctrl+C at a prompt read without the line editor, taken as the editor takes it: the line is
// thrown away and the prompt comes back; a second one within a second ends the input. A request
// left by the work before, which did not look, is not meant for this line.
constexpr auto DOUBLE_INTERRUPT = std::chrono::seconds(1);

// `read` writes the prompt and reads; nothing when it gave the turn back without a line.
std::optional<orvane::ReadLineResult> read_plain_line(
    const std::function<std::optional<orvane::ReadLineResult>()>& read) {
  orvane::clear_interruption();
  std::optional<std::chrono::steady_clock::time_point> last_interrupt;
  while (true) {
    try {
      return read();
    } catch (const orvane::Interrupted&) {
    }
    orvane::clear_interruption();
    const auto now = std::chrono::steady_clock::now();
    if (last_interrupt && now - *last_interrupt < DOUBLE_INTERRUPT)
      return orvane::ReadLineResult{std::optional<std::string>{}};
    last_interrupt = now;
    std::cout << '\n';
  }
}

// How the main task learns that a task started on a worker has ended. Touched only on the main
// task's thread, where the task's completion is delivered, so it needs no lock.
struct TaskEnd {
  explicit TaskEnd(asio::io_context::executor_type executor)
      : timer(executor, asio::steady_timer::time_point::max()) {}
  asio::steady_timer timer;  // never expires; cancelled when the task ends
  bool done = false;
  std::exception_ptr error{};
};

asio::awaitable<void> wait_for_end(std::shared_ptr<TaskEnd> end) {
  if (!end->done) {
    asio::error_code cancelled;
    co_await end->timer.async_wait(asio::redirect_error(asio::use_awaitable, cancelled));
  }
  if (end->error) std::rethrow_exception(end->error);
}

orvane::StartedTask start_on_worker(asio::thread_pool& pool, asio::io_context::executor_type main_executor,
                                    std::function<asio::awaitable<void>()> task) {
  // What the main task printed so far goes out now, from its own thread: the work must never
  // flush the console from the worker (see `services.http`).
  std::cout.flush();
  auto end = std::make_shared<TaskEnd>(main_executor);
  asio::co_spawn(pool, std::move(task), asio::bind_executor(main_executor, [end](std::exception_ptr error) {
                   end->error = error;
                   end->done = true;
                   end->timer.cancel();
                 }));
  return orvane::StartedTask{.finished = [end] { return wait_for_end(end); }};
}

// The tests of the built program shorten every pause and network time limit by this factor, so
// that a run waits for nothing while the durations themselves stay checked by the unit tests.
// Users never set it; anything but a number in (0, 1] leaves the real durations.
double test_time_scale() {
  const auto text = orvane::environment_variable("ORVANE_TEST_TIME_SCALE");
  if (!text) return 1.0;
  double scale = 1.0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), scale);
  if (error != std::errc{} || end != text->data() + text->size() || !(scale > 0.0 && scale <= 1.0)) return 1.0;
  return scale;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds duration, double scale) {
  if (duration <= std::chrono::milliseconds::zero()) return duration;
  return std::max(std::chrono::milliseconds(1),
                  std::chrono::milliseconds(static_cast<long long>(static_cast<double>(duration.count()) * scale)));
}

// Zero stays "no limit"; the low-speed window counts whole seconds.
orvane::HttpRequest with_scaled_limits(orvane::HttpRequest request, double scale) {
  request.connect_timeout = scaled(request.connect_timeout, scale);
  request.total_timeout = scaled(request.total_timeout, scale);
  if (request.low_speed_time > std::chrono::seconds::zero()) {
    request.low_speed_time = std::max(
        std::chrono::seconds(1),
        std::chrono::seconds(static_cast<long long>(static_cast<double>(request.low_speed_time.count()) * scale)));
  }
  return request;
}

}  // namespace

namespace orvane {

Services system_services(asio::io_context& context, asio::thread_pool& pool, std::mt19937_64& random) {
  Services services{.out = std::cout, .err = std::cerr};
  // On a terminal the line editor draws the prompt; otherwise it is written as it stands and
  // the line read plainly, so piped output stays byte for byte what it always was.
  if (auto editor = open_line_editor(std::cout, COMMAND_WORDS); editor && catch_interruptions()) {
    services.read_line = std::move(editor->read_line);
    // In the program's time, which tests run faster, as the pauses.
    services.read_line_within = [read = std::move(editor->read_line_within), scale = test_time_scale()](
                                    std::string_view prompt, std::chrono::milliseconds limit) {
      return read(prompt, scaled(limit, scale));
    };
    services.remember_line = std::move(editor->remember);
  } else {
    catch_interruptions_without_editor();
    services.read_line = [](std::string_view prompt) {
      return *read_plain_line([prompt]() -> std::optional<ReadLineResult> {
        std::cout << prompt << std::flush;
        return read_console_line();
      });
    };
    // Once a key is pressed the console edits the line itself and nothing can be shown above it
    // without losing what is typed: what comes due then waits for the line.
    services.read_line_within = [scale = test_time_scale()](std::string_view prompt,
                                                            std::chrono::milliseconds limit) -> std::optional<ReadLineResult> {
      const auto deadline = std::chrono::steady_clock::now() + scaled(limit, scale);
      return read_plain_line([prompt, deadline]() -> std::optional<ReadLineResult> {
        std::cout << prompt << std::flush;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (wait_for_first_key(std::max(left, std::chrono::milliseconds::zero()))) return read_console_line();
        // The prompt's rows off the screen: it is written again after what came due.
        std::cout << "\r\x1b[2K";
        for (std::size_t rows = static_cast<std::size_t>(std::ranges::count(prompt, '\n')); rows > 0; --rows) std::cout << "\x1b[1A";
        std::cout << std::flush;
        return std::nullopt;
      });
    };
  }
  services.colour = console_wants_colour();
  if (output_is_terminal()) {
    services.show_wait = [executor = context.get_executor()](std::string label,
                                                             std::shared_ptr<const TransferProgress> progress) {
      return start_wait_feedback(executor, std::cout, std::move(label), std::move(progress));
    };
  }
  services.environment = environment_variable;
  services.home_folder = system_home_folder;
  services.downloads_folder = system_downloads_folder;
  services.local_data_folder = system_local_data_folder;
  services.local_time = local_time_now;
  services.utc_now = utc_seconds_now;
  services.local_time_at = local_time_at;
  services.utc_seconds_at = utc_seconds_at;
  services.random_below = [&random](std::uint64_t bound) {
    return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random);
  };
  const double scale = test_time_scale();
  // What was printed before a pause or a network request must be readable while it lasts, also
  // when the output is a pipe or a file, where the C library would hold it until its buffer fills.
  services.sleep = [scale](std::chrono::milliseconds duration) {
    std::cout.flush();
    interruptible_sleep(scaled(duration, scale));
  };
  // Runs faster by the same factor as the pauses, so that a timer ends after its scaled waits.
  services.steady_now = [scale, start = std::chrono::steady_clock::now()] {
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start) / scale;
    return start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(elapsed);
  };
  services.wait = [scale](std::chrono::milliseconds duration) {
    std::cout.flush();
    return interruptible_wait(scaled(duration, scale));
  };
  // Not a coroutine itself: g++ 12 destroys a capturing lambda that is a temporary inside a
  // co_await expression twice, so the request travels as a coroutine argument instead.
  // One client per service host for the whole session: the weather requests after the first
  // go out on the connection the first one opened.
  // The flush happens on the main task only, before the exchange leaves for a worker. The
  // startup version check calls this from a worker, and a worker never touches the console:
  // on Windows cout's buffer is our console writer, which takes no lock.
  services.http = [&pool, main_thread = context.get_executor(), scale,
                   clients = make_kept_http_clients()](HttpRequest request) {
    if (main_thread.running_in_this_thread()) std::cout.flush();
    return interruptible_exchange(pool.get_executor(), clients, with_scaled_limits(std::move(request), scale));
  };
  services.create_voice = create_system_voice;
  services.open_url = open_url_in_system_browser;
  services.open_file = open_file_with_system;
  services.start_process = start_process;
  services.poll_process = poll_process;
  services.launcher_search_roots = [] { return launcher_search_roots(system_home_folder()); };
  services.desktop_records = make_desktop_records();
  services.discord_path = launcher_discord_path();
  services.release_process = release_process;
  services.launcher_style = launcher_style();
  services.can_hand_over_terminal = can_hand_over_terminal;
  services.run_in_foreground = run_in_foreground;
  services.start_on_worker = [&pool, main_executor = context.get_executor()](std::function<asio::awaitable<void>()> task) {
    return start_on_worker(pool, main_executor, std::move(task));
  };
  return services;
}

}  // namespace orvane
