// Text-to-speech behind a small record of operations, so tests can record what is spoken.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct Voice {
  // Multiplier of the voice's normal speed.
  std::function<std::expected<void, std::string>(double rate)> set_rate{};
  // Queues the text after whatever is playing and returns at once.
  std::function<std::expected<void, std::string>(std::string_view text)> speak{};
  // Silences what is playing, within a tenth of a second, and drops what is queued.
  std::function<void()> stop{};
};

// The system's French voice. Creating it opens no audio device; the first text spoken does.
[[nodiscard]] std::expected<Voice, std::string> create_system_voice();

// Synthesises a text at a rate into 16-bit samples without playing them.
[[nodiscard]] std::expected<std::vector<std::int16_t>, std::string> synthesize(std::string_view text, double rate);

}  // namespace orvane
