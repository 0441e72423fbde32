// Waiting for something another process or thread does: the condition is looked at again every
// few milliseconds until it holds, or until a deadline so generous that only a fault reaches it.
// Tests wait for events this way, never for a fixed time that a slow machine could overrun.
#pragma once

#include <chrono>
#include <thread>

namespace orvane::testing {

inline constexpr std::chrono::seconds EVENTUALLY_LIMIT{30};

// True as soon as `condition()` is; false when it still is not at the deadline.
template <typename Condition>
[[nodiscard]] bool eventually(Condition&& condition, std::chrono::milliseconds limit = EVENTUALLY_LIMIT) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace orvane::testing
