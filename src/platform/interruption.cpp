// The request flag shared by the signal handler, the main task and the workers.
#include <atomic>

#include "platform/interruption.hpp"

namespace orvane {
namespace {

// Lock-free so that a signal handler may store into it.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

bool interruption_requested() { return requested.load(std::memory_order_acquire); }

void raise_interruption_flag() { requested.store(true, std::memory_order_release); }

void lower_interruption_flag() { requested.store(false, std::memory_order_release); }

void stop_if_interrupted() {
  if (interruption_requested()) throw Interrupted{};
}

}  // namespace orvane
