// What the user sees while the assistant waits on the network: nothing for a second, then a
// spinner or a progress bar on one line, erased when the wait ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

struct Services;

// Filled by the worker that carries a transfer, read by the main task's thread.
struct TransferProgress {
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> expected{0};  // zero while the size is unknown
};

// Erases what it drew, and draws no more, when dropped.
struct WaitIndicator {
  std::function<void()> stop{};

  WaitIndicator() = default;
  explicit WaitIndicator(std::function<void()> stop_drawing) : stop(std::move(stop_drawing)) {}
  WaitIndicator(WaitIndicator&& other) noexcept : stop(std::exchange(other.stop, nullptr)) {}
  WaitIndicator& operator=(WaitIndicator&& other) noexcept {
    if (this != &other) {
      finish();
      stop = std::exchange(other.stop, nullptr);
    }
    return *this;
  }
  WaitIndicator(const WaitIndicator&) = delete;
  WaitIndicator& operator=(const WaitIndicator&) = delete;
  ~WaitIndicator() { finish(); }

  void finish() {
    if (stop) std::exchange(stop, nullptr)();
  }
};

// Terminals too narrow to matter are not measured: every line fits them.
inline constexpr std::size_t UNMEASURED_WIDTH = static_cast<std::size_t>(-1);

// "⠋ Connexion au service météo… 3 s": the spinner's frame turns every tenth of a second. On a
// terminal `width` columns wide the line stays short of the last column, so that it never
// wraps and each frame is drawn over the one before: the label is shortened first ("⠋
// Connexion au serv… 3 s"), then left out.
std::string spinner_line(std::string_view label, std::chrono::milliseconds elapsed,
                         std::size_t width = UNMEASURED_WIDTH);
// A bar with the percentage, the MiB received of the total, the rate and the time left when
// the size is known; the MiB received and the rate, beside a spinner, when it is not. Cut at
// its end to stay short of the last of `width` columns.
std::string progress_line(std::uint64_t received, std::uint64_t expected, std::chrono::milliseconds elapsed,
                          std::size_t width = UNMEASURED_WIDTH);

// The services' indicator, or one that shows nothing when the services have none.
WaitIndicator indicate_wait(const Services& services, std::string label,
                            std::shared_ptr<const TransferProgress> progress = {});

}  // namespace orvane
