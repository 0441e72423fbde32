// The calculator on arbitrary lines: normalising, calculating, and the number helpers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/calculator.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string expression = orvane::normalize_expression(line);
  const auto result = orvane::calculate(expression);
  if (result) (void)orvane::format_number(*result);
  if (const auto number = orvane::parse_number(line)) (void)orvane::format_number(*number);
  return 0;
}
