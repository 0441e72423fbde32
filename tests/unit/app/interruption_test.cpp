// Ctrl+C while a feature runs: the feature lets go of what it holds and the prompt comes back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/command_loop.hpp"
#include "platform/interruption.hpp"
#include "platform/launcher.hpp"
#include "support/fake_services.hpp"
#include "support/http_loopback.hpp"
#include "support/temp_dir.hpp"
#include "update/download.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;
using testing::run_sync;
using testing::TempDir;

const std::string INTERRUPTED = "\n \x1b[38;2;255;85;85mInterrompu.\x1b[0m\n";

// The request is process-wide: no test may leave one behind.
class Interruption : public ::testing::Test {
 protected:
  void SetUp() override { clear_interruption(); }
  void TearDown() override { clear_interruption(); }
};

// The first pause gives up as a Ctrl+C would make it; later ones pass.
void interrupt_first_wait(FakeWorld& world) {
  world.services.wait = [&world, first = std::make_shared<bool>(true)](std::chrono::milliseconds duration) -> asio::awaitable<void> {
    world.waits.push_back(duration);
    if (std::exchange(*first, false)) throw Interrupted{};
    co_return;
  };
}

TEST_F(Interruption, AnInterruptedFeatureSaysSoAndTheNextLineRuns) {
  TempDir folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  FakeWorld world;
  world.input = {"aide", "1+1"};
  interrupt_first_wait(world);
  Session session = world.make_session();
  const auto ended = run_sync(run_command_loop(session));
  std::filesystem::current_path(previous);

  EXPECT_EQ(ended, Turn::end_of_input);
  const std::string out = world.out.str();
  const std::size_t stopped = out.find(INTERRUPTED);
  ASSERT_NE(stopped, std::string::npos) << out;
  EXPECT_NE(out.find("1 + 1 = 2", stopped), std::string::npos) << out;
  // The help page is written after the pause: an interrupted pause writes and opens nothing.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_TRUE(world.opened_files.empty());
}

TEST_F(Interruption, AnInterruptedFarewellStillQuits) {
  FakeWorld world;
  world.input = {"quitter", "never read"};
  interrupt_first_wait(world);
  Session session = world.make_session();
  EXPECT_EQ(run_sync(run_command_loop(session)), Turn::quit);
  EXPECT_EQ(world.out.str().find("Interrompu."), std::string::npos);
}

TEST_F(Interruption, AnInterruptedSearchIsNotReportedAsAMiss) {
  TempDir tree;
  std::filesystem::create_directories(tree / "a" / "b");
  testing::write_script(tree / "a" / "b" / "outil", "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(find_executable(tree.path(), "outil", ""), (tree / "a" / "b" / "outil").string());

  request_interruption();
  EXPECT_EQ(find_executable(tree.path(), "outil", ""), std::nullopt);

  FakeWorld world;
  world.input = {"lance outil"};
  world.services.launcher_search_roots = [&tree] { return std::vector<std::filesystem::path>{tree.path()}; };
  Session session = world.make_session();
  run_sync(run_command_loop(session));
  const std::string out = world.out.str();
  EXPECT_NE(out.find(INTERRUPTED), std::string::npos) << out;
  EXPECT_EQ(out.find("Aucune application"), std::string::npos) << out;
  EXPECT_TRUE(world.started.empty());
}

TEST_F(Interruption, AnInterruptedDownloadLeavesNoFileBehind) {
  TempDir folder;
  std::atomic<bool> released{false};
  testing::LoopbackServer server;
  server.routes().Get(std::string(DOWNLOAD_PATH), [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(4 * 1024 * 1024, "application/zip",
                                  [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    if (offset == 0) {
                                      const std::string start = "PK\x03\x04" + std::string(64 * 1024, 'P');
                                      sink.write(start.data(), start.size());
                                      return true;
                                    }
                                    // Half the archive is on disk when the user presses Ctrl+C.
                                    request_interruption();
                                    for (int i = 0; i < 1200 && !released; ++i)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                    return false;
                                  });
  });
  server.start();
  FakeWorld world;
  const auto destination = folder / "AssistantOrvaneWindows.zip";
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(run_sync(download_update(world.services, server.base() + std::string(DOWNLOAD_PATH), destination, {})),
               Interrupted);
  released = true;
  // Not a speed check: the server stalls for a minute, so only a transfer that gave up on its
  // own comes back before that.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace orvane
