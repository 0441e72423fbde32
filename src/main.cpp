// Program entry: builds the runtime, runs the main task on this thread, maps its end to a status.
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include "platform/browser.hpp"
#include "platform/console.hpp"
#include "platform/environment.hpp"
#include "platform/folders.hpp"
#include "platform/speech.hpp"
#include "session/services.hpp"
#include "session/startup.hpp"

namespace {

orvane::Services system_services(asio::thread_pool& pool, std::mt19937_64& random) {
  using namespace orvane;
  Services services{.out = std::cout, .err = std::cerr};
  services.read_line = read_console_line;
  services.colour = console_wants_colour();
  services.environment = environment_variable;
  services.home_folder = system_home_folder;
  services.downloads_folder = system_downloads_folder;
  services.local_time = local_time_now;
  services.random_below = [&random](std::uint64_t bound) {
    return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random);
  };
  services.sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
  services.wait = [](std::chrono::milliseconds duration) -> asio::awaitable<void> {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
  };
  services.http = [&pool](HttpRequest request) -> asio::awaitable<HttpResult> {
    co_return co_await asio::co_spawn(
        pool, [request = std::move(request)]() -> asio::awaitable<HttpResult> { co_return perform_http(request); },
        asio::use_awaitable);
  };
  services.create_voice = create_system_voice;
  services.open_url = open_url_in_system_browser;
  services.open_file = open_file_with_system;
  services.start_process = start_process;
  services.poll_process = poll_process;
  services.discord_path = ORVANE_DISCORD_PATH;
  return services;
}

}  // namespace

int main() {
  std::optional<asio::io_context> context;
  std::optional<asio::thread_pool> pool;
  try {
    context.emplace(1);
    pool.emplace(std::max(2U, std::thread::hardware_concurrency()));
  } catch (const std::exception&) {
    std::fputs("Failed building the Runtime\n", stderr);
    return EXIT_FAILURE;
  }
  orvane::prepare_console();
  std::mt19937_64 random{std::random_device{}()};
  orvane::Services services = system_services(*pool, random);

  int status = EXIT_FAILURE;
  asio::co_spawn(*context, orvane::run_main_task(services),
                 [&](std::exception_ptr error, std::expected<void, orvane::Failure> result) {
                   std::cout.flush();
                   if (error) {
                     std::cerr << "Error: erreur interne inattendue\n";
                   } else if (!result) {
                     std::cerr << result.error().text << '\n';
                   } else {
                     status = EXIT_SUCCESS;
                   }
                 });
  context->run();
  pool->join();
  return status;
}
