// In-memory services for driving the assistant in tests: scripted input, captured output,
// a fixed clock, instant pauses, and recorders for speech and the browser.
#pragma once

#include <asio/awaitable.hpp>

#include <deque>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "session/services.hpp"
#include "session/session.hpp"

namespace orvane::testing {

struct FakeWorld {
  std::deque<std::string> input;  // lines still to be read; then end of input
  std::optional<std::string> read_error;
  std::ostringstream out;
  std::ostringstream err;
  std::map<std::string, std::string> environment;
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> downloads;
  LocalTime time{10, 0, 0};
  // The zone of the fake wall clock (`Services::utc_now`), in seconds east of UTC.
  static constexpr std::int64_t UTC_OFFSET = 3600;
  // The steady clock; every wait moves it on by the time waited.
  std::chrono::steady_clock::time_point steady{};
  std::deque<std::uint64_t> random_values;  // then 0
  std::vector<std::chrono::milliseconds> sleeps;
  std::vector<std::chrono::milliseconds> waits;
  std::vector<std::string> spoken;
  std::vector<double> rates;
  bool voice_fails = false;
  int voice_stops = 0;
  std::vector<std::string> opened_urls;
  std::vector<std::string> opened_files;
  bool browser_fails = false;
  std::vector<std::vector<std::string>> started;  // program then arguments
  Services services;

  FakeWorld();
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  // A session as startup leaves it: named Vedidi, user Marie, the real phrase tables.
  Session make_session();
};

}  // namespace orvane::testing

#include "support/run_sync.hpp"
