// Number formats of the weather reports.
#include "weather/weather_numbers.hpp"

#include <array>
#include <charconv>

#include <fmt/format.h>

namespace orvane {

std::string shortest_decimal(double value) {
  // Fixed notation of the smallest subnormal needs some 330 characters.
  std::array<char, 512> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), written.ptr);
}

// {fmt} rounds from the exact value of the double, ties to even, and keeps the sign of -0.0.
std::string one_decimal(double value) { return fmt::format("{:.1f}", value); }

std::string one_decimal_in_five(double value) { return fmt::format("{:>5.1f}", value); }

}  // namespace orvane
