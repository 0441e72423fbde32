/*
 * Checks the three number formatters used by the weather reports against one table. Each row gives
 * an input and the exact text expected from shortest_decimal, one_decimal and one_decimal_in_five,
 * and the parameterised test runs all three on it. A separate test covers the smallest subnormal
 * double.
 */
#include "weather/weather_numbers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

// The string fields are compared byte for byte. in_five is the one_decimal text padded on the left
// with spaces to five characters: 3.6 gives two spaces then "3.6". Longer results such as "-123.5"
// or the 1e22 row are left unpadded.
struct NumberCase {
  double value;
  const char* shortest;
  const char* one_decimal;
  const char* in_five;
};

class WeatherNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WeatherNumbers, AreWrittenWithoutExponentOrLocale) {
  EXPECT_EQ(shortest_decimal(GetParam().value), GetParam().shortest);
  EXPECT_EQ(one_decimal(GetParam().value), GetParam().one_decimal);
  EXPECT_EQ(one_decimal_in_five(GetParam().value), GetParam().in_five);
}

// -0.04 keeps its sign after rounding to "-0.0". 0.1 + 0.2 shows that shortest_decimal prints the
// double's own shortest digits, not the typed sum. 1e22 must come out as all its digits, never in
// exponent form.
INSTANTIATE_TEST_SUITE_P(
    Values, WeatherNumbers,
    ::testing::Values(NumberCase{13.0, "13", "13.0", " 13.0"}, NumberCase{12.5, "12.5", "12.5", " 12.5"},
                      NumberCase{3.60, "3.6", "3.6", "  3.6"}, NumberCase{-2.35, "-2.35", "-2.4", " -2.4"},
                      NumberCase{-0.0, "-0", "-0.0", " -0.0"}, NumberCase{0.0, "0", "0.0", "  0.0"},
                      // Ties go to the even digit, on the exact binary value.
                      NumberCase{7.25, "7.25", "7.2", "  7.2"}, NumberCase{7.26, "7.26", "7.3", "  7.3"},
                      NumberCase{0.75, "0.75", "0.8", "  0.8"}, NumberCase{5.25, "5.25", "5.2", "  5.2"},
                      NumberCase{8.65, "8.65", "8.7", "  8.7"}, NumberCase{4.55, "4.55", "4.5", "  4.5"},
                      NumberCase{-3.449, "-3.449", "-3.4", " -3.4"}, NumberCase{-0.04, "-0.04", "-0.0", " -0.0"},
                      NumberCase{-12.5, "-12.5", "-12.5", "-12.5"}, NumberCase{5, "5", "5.0", "  5.0"},
                      NumberCase{-123.45, "-123.45", "-123.5", "-123.5"},
                      NumberCase{0.1 + 0.2, "0.30000000000000004", "0.3", "  0.3"},
                      NumberCase{1e22, "10000000000000000000000", "10000000000000000000000.0",
                                 "10000000000000000000000.0"}));

// denorm_min is about 4.9e-324, so its shortest form in fixed notation is a long run of zeros
// after the point ending in the single digit 5. Rounded to one decimal it becomes plain "0.0".
TEST(WeatherNumbers, TinyValuesStayFixed) {
  const std::string smallest = shortest_decimal(std::numeric_limits<double>::denorm_min());
  EXPECT_TRUE(smallest.starts_with("0.000")) << smallest;
  EXPECT_TRUE(smallest.ends_with("5")) << smallest;
  EXPECT_EQ(one_decimal(std::numeric_limits<double>::denorm_min()), "0.0");
}

}  // namespace
}  // namespace orvane
