// Terminal colours and the fixed shapes in which the assistant prints its answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

enum class BasicColour { red = 31, blue = 34 };

struct Style {
  std::optional<Rgb> rgb{};
  std::optional<BasicColour> basic{};
  bool bold = false;
};

// The text wrapped in one SGR sequence and a reset, or unchanged when colours are off.
std::string paint(bool colour, const Style& style, std::string_view text);
inline std::string paint(bool colour, Rgb rgb, std::string_view text) {
  return paint(colour, Style{.rgb = rgb}, text);
}

}  // namespace orvane
