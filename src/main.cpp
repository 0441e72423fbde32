// Program entry: reads the options, builds the runtime, runs the main task on this thread, maps
// its end to a status.
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "app/options.hpp"
#include "app/startup.hpp"
#include "app/system_services.hpp"
#include "config/config.hpp"
#include "platform/console.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/interruption.hpp"
#include "session/history_place.hpp"

namespace {

std::string config_place() {
  const auto located = orvane::locate_config(orvane::system_home_folder());
  return located ? orvane::display_path(*located) : std::string("~/") + std::string(orvane::CONFIG_FILE_NAME);
}

std::optional<std::string> history_place() {
  if (orvane::console_keeps_the_history()) return std::nullopt;
  const auto file = orvane::history_file_path(orvane::environment_variable("XDG_STATE_HOME"), orvane::system_home_folder());
  return file ? orvane::display_path(*file) : std::string("~/.local/state/orvane/historique");
}

std::string usage() {
  const std::optional<std::string> history = history_place();
  return orvane::usage_text(config_place(), history ? std::optional<std::string_view>(*history) : std::nullopt);
}

// A full disk or a closed pipe must not pass for a success: what was asked never reached anyone.
bool output_written() {
  std::cout.flush();
  if (!std::cout.fail()) return true;
  std::cerr << "orvane : erreur d’écriture sur la sortie standard\n" << std::flush;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Started with a standard stream closed, the runtime's own descriptors would take its number.
  orvane::ensure_standard_streams();
  orvane::fail_writes_past_file_size_limit();
  const std::vector<std::string> given = orvane::program_arguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const auto options = orvane::parse_options(arguments);
  if (!options || options->mode == orvane::RunMode::help || options->mode == orvane::RunMode::version) {
    orvane::prepare_console();
    if (!options) {
      std::cerr << options.error().message << "\n\n" << usage() << std::flush;
      return orvane::EXIT_USAGE;
    }
    std::cout << (options->mode == orvane::RunMode::help ? usage() : orvane::version_text())
              << std::flush;
    return output_written() ? EXIT_SUCCESS : EXIT_FAILURE;
  }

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
  std::optional<orvane::OneShot> one_shot;
  if (options->mode == orvane::RunMode::one_shot) one_shot.emplace(orvane::OneShot{.lines = options->lines});
  asio::co_spawn(*context, orvane::run_main_task(services, one_shot ? &*one_shot : nullptr),
                 [&](std::exception_ptr error, std::expected<void, orvane::Failure> result) {
                   std::cout.flush();
                   if (error) {
                     // Ctrl+C before the first prompt (the loading animation, the start-up
                     // weather) or during a one-shot line.
                     try {
                       std::rethrow_exception(error);
                     } catch (const orvane::Interrupted&) {
                       std::cout << "\nInterrompu.\n" << std::flush;
                       status = 130;
                       return;
                     } catch (...) {
                     }
                     std::cerr << "Erreur interne inattendue\n";
                   } else if (!result) {
                     std::cerr << result.error().text << '\n';
                   } else {
                     // A one-shot line whose feature failed makes the status a failure.
                     status = one_shot && !one_shot->all_succeeded ? EXIT_FAILURE : EXIT_SUCCESS;
                   }
                 });
  context->run();
  pool->join();
  if (!output_written()) status = EXIT_FAILURE;
  return status;
}
