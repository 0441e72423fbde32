// The real services as `main` fills them: what they do on which thread.
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "app/system_services.hpp"
#include "support/loopback_server.hpp"
#include "update/version_check.hpp"

namespace orvane {
namespace {

// Standard output for the length of a test, noting the thread of every flush.
class FlushRecorder : public std::stringbuf {
 public:
  FlushRecorder() : previous_(std::cout.rdbuf(this)) {}
  FlushRecorder(const FlushRecorder&) = delete;
  FlushRecorder& operator=(const FlushRecorder&) = delete;
  ~FlushRecorder() override { std::cout.rdbuf(previous_); }

  std::vector<std::thread::id> flushers() {
    const std::lock_guard lock(mutex_);
    return flushers_;
  }

 protected:
  int sync() override {
    const std::lock_guard lock(mutex_);
    flushers_.push_back(std::this_thread::get_id());
    return 0;
  }

 private:
  std::streambuf* previous_;
  std::mutex mutex_;
  std::vector<std::thread::id> flushers_;
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the test
asio::awaitable<std::string> check_on_main_task(Services& services, std::string server) {
  BackgroundResult<std::string> check = start_version_check(services, std::move(server));
  co_return co_await background_result(std::move(check));
}

// On Windows standard output is our console writer, which takes no lock: a worker that flushed
// it would race the main task's own writing.
TEST(SystemServices, OnlyTheMainTaskFlushesStandardOutput) {
  FlushRecorder recorder;
  asio::io_context context(1);
  asio::thread_pool pool(2);
  std::mt19937_64 random(7);
  Services services = system_services(context, pool, random);
  // A closed loopback port: every request of the check fails at once, on a worker.
  const std::string server = "http://127.0.0.1:" + std::to_string(testing::closed_port());

  std::optional<std::string> status;
  asio::co_spawn(context, check_on_main_task(services, server), [&status](std::exception_ptr error, std::string text) {
    if (!error) status = std::move(text);
  });
  context.run();
  pool.join();
  EXPECT_EQ(status, "");

  const std::vector<std::thread::id> flushers = recorder.flushers();
  EXPECT_FALSE(flushers.empty()) << "the main task flushes before handing the check over";
  for (const std::thread::id thread : flushers) EXPECT_EQ(thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace orvane
