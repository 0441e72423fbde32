// Program entry: builds the runtime, runs the main task on this thread, maps its end to a status.
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include "app/startup.hpp"
#include "app/system_services.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/interruption.hpp"

int main() {
  // Started with a standard stream closed, the runtime's own descriptors would take its number.
  orvane::ensure_standard_streams();
  orvane::fail_writes_past_file_size_limit();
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
  orvane::Services services = orvane::system_services(*context, *pool, random);

  int status = EXIT_FAILURE;
  asio::co_spawn(*context, orvane::run_main_task(services),
                 [&](std::exception_ptr error, std::expected<void, orvane::Failure> result) {
                   std::cout.flush();
                   if (error) {
                     // Ctrl+C before the first prompt (the loading animation, the start-up weather).
                     try {
                       std::rethrow_exception(error);
                     } catch (const orvane::Interrupted&) {
                       std::cout << "\nInterrompu.\n" << std::flush;
                       status = 130;
                       return;
                     } catch (...) {
                     }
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
