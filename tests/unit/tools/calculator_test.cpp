// The calculator: normalising a line, the number grammar, the result and its errors.
#include "tools/calculator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

// Each case shows normalize_expression setting every '+', '-', '*' and '/' apart with single
// spaces and trimming the ends, even a sign or an exponent's minus. So "1e-5*2" becomes "1e - 5 *
// 2", which the shape check later refuses instead of reading 1e-5.
TEST(NormalizeExpression, SetsEveryOperatorApart) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"5+3", "5 + 3"},
      {"12*   4", "12 * 4"},
      {"-5+3", "- 5 + 3"},
      {"1e-5*2", "1e - 5 * 2"},
      {"  10/4 ", "10 / 4"},
      {"a\u00A0-\u2003b", "a - b"},  // Unicode white space counts as white space
      {"", ""},
  };
  // The streamed line labels a failing case with its input.
  for (const auto& [line, expected] : cases) EXPECT_EQ(normalize_expression(line), expected) << line;
}

// The accepted table fixes the grammar: an optional sign, digits with at most one point and at
// least one digit, an optional exponent with its own digits, or inf, infinity and nan in any case.
// Out-of-range values become ±inf or 0 instead of being refused.
TEST(ParseNumber, AcceptsExactlyTheDecimalGrammar) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<std::string_view, double> accepted[] = {
      {"5", 5.0},       {"5.", 5.0},          {".5", 0.5},         {"5.25", 5.25},     {"007", 7.0},
      {"1e5", 1e5},     {"1E5", 1e5},         {"1.5e+2", 150.0},   {"25e-1", 2.5},     {"+2", 2.0},
      {"-2", -2.0},     {"inf", inf},         {"INFINITY", inf},   {"-Inf", -inf},     {"0.1", 0.1},
      {"1e400", inf},   {"-1e400", -inf},     {"1e-400", 0.0},     {"0.0000e99999999999", 0.0},
      {"179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792", inf},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
  };
  // ASSERT ends the test at the first token that does not parse, before the empty optional is
  // dereferenced.
  for (const auto& [token, value] : accepted) {
    const auto parsed = parse_number(token);
    ASSERT_TRUE(parsed.has_value()) << token;
    EXPECT_EQ(*parsed, value) << token;
  }
  // Refused tokens include lone signs or points, unfinished exponents, digit separators,
  // hexadecimal forms, nan with a payload, prefixes of infinity, repeated points or signs, a
  // fractional exponent, a full-width digit and a trailing space.
  const std::string_view refused[] = {"",     ".",     "+",     "-",      "1e",     "1e+",   "e5",   "2,5",
                                      "1_000", "1 000", "0x10", "0x1p3", "nan(1)", "nan()", "in",   "infinit",
                                      "5..",  "1.2.3", "--5",   "+-5",    "1e5.5",  "５",    "5 ",   "abc"};
  for (const auto token : refused) EXPECT_FALSE(parse_number(token).has_value()) << token;

  // NaN never compares equal to itself, so isnan replaces EXPECT_EQ. signbit shows that "-0" keeps
  // its sign, which a comparison with 0.0 could not see.
  EXPECT_TRUE(std::isnan(*parse_number("NaN")));
  EXPECT_TRUE(std::isnan(*parse_number("-nan")));
  EXPECT_TRUE(std::signbit(*parse_number("-0")));
}

// format_number writes the shortest digits that read back as the same double, always in positional
// form: 1e21 becomes 22 digits and 1e-7 gets six zeros after the point. Infinities keep their
// sign, but a NaN of either sign prints "NaN".
TEST(FormatNumber, ShortestRoundTripWithoutExponent) {
  const std::pair<double, std::string_view> cases[] = {
      {8.0, "8"},
      {2.5, "2.5"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {-0.5, "-0.5"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(format_number(value), expected) << expected;

  // The largest double has 309 integer digits, printed in full with no exponent; only its leading
  // 17 significant digits are checked.
  const std::string largest = format_number(std::numeric_limits<double>::max());
  EXPECT_EQ(largest.size(), 309u);
  EXPECT_TRUE(largest.starts_with("17976931348623157"));
  // The smallest subnormal is shortest as the single digit 5 in the 324th decimal place, which
  // means 323 zeros after the point.
  const std::string smallest = format_number(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(smallest, "0." + std::string(323, '0') + "5");
}

// The cases fix the order of the checks. Exactly three tokens come first, then the first number,
// then the second number, and only then division by zero and the operator. So "5 x abc" reports
// the second number, not the operator, and "x / 0" reports the first number.
TEST(Calculate, ErrorsComeInTheirOrder) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"- 5 + 3", EXPRESSION_SHAPE_ERROR},
      {"5 + 3 + 2", EXPRESSION_SHAPE_ERROR},
      {"3 -", EXPRESSION_SHAPE_ERROR},
      {"", EXPRESSION_SHAPE_ERROR},
      {"1e + 5 * 2", EXPRESSION_SHAPE_ERROR},
      {"+ 5 3", FIRST_NUMBER_ERROR},
      {"2,5 * 2", FIRST_NUMBER_ERROR},
      {"x / 0", FIRST_NUMBER_ERROR},
      {"x + y", FIRST_NUMBER_ERROR},
      {"5 3 /", SECOND_NUMBER_ERROR},
      {"5 * abc", SECOND_NUMBER_ERROR},
      {"5 x abc", SECOND_NUMBER_ERROR},
      {"5 / 0", DIVISION_BY_ZERO_ERROR},
      {"5 / 0.0", DIVISION_BY_ZERO_ERROR},
      {"5 / -0", DIVISION_BY_ZERO_ERROR},
      {"0 / 0", DIVISION_BY_ZERO_ERROR},
      {"5 x 3", OPERATOR_ERROR},
      {"5 ÷ 3", OPERATOR_ERROR},
  };
  for (const auto& [expression, error] : cases) {
    // ASSERT stops the case before error() is read from a result that holds a value.
    const CalcResult result = calculate(expression);
    ASSERT_FALSE(result.has_value()) << expression;
    EXPECT_EQ(result.error(), error) << expression;
  }
}

// Results are plain double arithmetic: overflow gives inf, inf - inf and anything with nan give
// NaN, and 1e-400 has already become 0 when parsed. -0 * 1 keeps the negative zero, and
// format_number prints it as "-0".
TEST(Calculate, PlainDoubleArithmetic) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"5 + 3", "8"},          {"10 / 4", "2.5"},        {"1 / 3", "0.3333333333333333"},
      {"0.1 + 0.2", "0.30000000000000004"},              {"1e308 * 10", "inf"},
      {"inf - inf", "NaN"},    {"1e5 * 2", "200000"},    {"0 - inf", "-inf"},
      {"1e21 * 1", "1000000000000000000000"},            {"5 / nan", "NaN"},
      {"7 - 7", "0"},          {"-0 * 1", "-0"},         {"1e-400 + 1", "1"},
  };
  // Results are compared through format_number, so NaN and -0 are checked as text.
  for (const auto& [expression, expected] : cases) {
    const CalcResult result = calculate(expression);
    ASSERT_TRUE(result.has_value()) << expression;
    EXPECT_EQ(format_number(*result), expected) << expression;
  }
}

// Four lines go through the command loop. The two sums get the yellow reply frame with the
// normalised expression. The two sentences carry a hyphen, are taken as arithmetic and are
// answered with the shape error.
TEST(CalculatorAnswer, ShownInTheYellowReplyFrame) {
  testing::FakeWorld world;
  Session session = world.make_session();
  world.input = {"2+2", "10/4", "dis-moi une blague", "c'est quoi le covid-19"};
  testing::run_sync(run_command_loop(session));

  // The frame opens with an ANSI 24-bit colour escape, and every answer ends with the reset code
  // "\x1b[0m".
  const std::string frame = "\n \x1b[38;2;255;255;0m✨ Vedidi ✨ ";
  const std::string out = world.out.str();
  EXPECT_NE(out.find(frame + "Voici le résultat à votre calcul : 2 + 2 = 4\x1b[0m\n"), std::string::npos) << out;
  EXPECT_NE(out.find(frame + "Voici le résultat à votre calcul : 10 / 4 = 2.5\x1b[0m\n"), std::string::npos);
  // A hyphen in a sentence reaches the calculator, not the joke or the web search.
  const std::string shape_error = frame + "Il y a une erreur " + std::string(EXPRESSION_SHAPE_ERROR) + "\x1b[0m\n";
  // Finding the shape error a second time, past the first match, shows that both hyphenated
  // sentences were answered by the calculator.
  const std::size_t first = out.find(shape_error);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(shape_error, first + 1), std::string::npos) << out;
  // With no "Désolé", neither line went on to the web search offer.
  EXPECT_EQ(out.find("Désolé"), std::string::npos);
  // Calculator answers are printed only, never spoken.
  EXPECT_TRUE(world.spoken.empty());
}

}  // namespace
}  // namespace orvane
