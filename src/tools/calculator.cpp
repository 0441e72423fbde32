// The calculator: one operator between two numbers, answered in the reply frame.
#include "tools/calculator.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/ascii.hpp"
#include "session/palette.hpp"
#include "tools/forgiving_phrasing.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// The decimal form, taken apart: where the digits before and after the point are, and the
// exponent as written. Nothing when the text is not exactly that form.
struct Decimal {
  std::string_view whole{};
  std::string_view fraction{};
  long long exponent = 0;
};

std::optional<Decimal> read_decimal(std::string_view text) {
  Decimal decimal;
  std::size_t pos = 0;
  while (pos < text.size() && is_ascii_digit(text[pos])) ++pos;
  decimal.whole = text.substr(0, pos);
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t start = ++pos;
    while (pos < text.size() && is_ascii_digit(text[pos])) ++pos;
    decimal.fraction = text.substr(start, pos - start);
  }
  if (decimal.whole.empty() && decimal.fraction.empty()) return std::nullopt;
  if (pos == text.size()) return decimal;

  if (text[pos] != 'e' && text[pos] != 'E') return std::nullopt;
  ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos == text.size()) return std::nullopt;
  for (; pos < text.size(); ++pos) {
    if (!is_ascii_digit(text[pos])) return std::nullopt;
    // Far beyond any double either way; only the direction still matters.
    if (decimal.exponent < 1'000'000) decimal.exponent = decimal.exponent * 10 + (text[pos] - '0');
  }
  if (negative) decimal.exponent = -decimal.exponent;
  return decimal;
}

// Whether a decimal too far from one for a double is too large (rather than too small): the
// power of ten of its first significant digit decides.
bool is_too_large(const Decimal& decimal) {
  const std::size_t whole_start = decimal.whole.find_first_not_of('0');
  if (whole_start != std::string_view::npos)
    return static_cast<long long>(decimal.whole.size() - whole_start) + decimal.exponent > 0;
  const std::size_t fraction_start = decimal.fraction.find_first_not_of('0');
  if (fraction_start == std::string_view::npos) return false;
  return decimal.exponent - static_cast<long long>(fraction_start) > 0;
}

}  // namespace

std::string normalize_expression(std::string_view text) {
  std::string spaced(text);
  for (const std::string_view op : {"+", "-", "*", "/"})
    spaced = replace_all(spaced, op, " " + std::string(op) + " ");
  std::string joined;
  joined.reserve(spaced.size());
  for (const std::string& token : split_white_space(spaced)) {
    if (!joined.empty()) joined += ' ';
    joined += token;
  }
  return joined;
}

std::optional<double> parse_number(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  if (ascii_lower_equals(token, "inf") || ascii_lower_equals(token, "infinity"))
    return sign * std::numeric_limits<double>::infinity();
  if (ascii_lower_equals(token, "nan")) return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);

  // The grammar is checked here, so that the converter never sees what it would also take
  // (hexadecimal, "nan(...)", a leading sign of its own).
  const auto decimal = read_decimal(token);
  if (!decimal) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = is_too_large(*decimal) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != token.data() + token.size()) {
    return std::nullopt;
  }
  return sign * value;
}

std::string format_number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The longest fixed forms: 309 digits for the largest double, 0. and 324 places for the smallest.
  std::array<char, 400> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (error != std::errc()) return "NaN";
  return std::string(buffer.data(), end);
}

CalcResult calculate(std::string_view expression) {
  const std::vector<std::string> tokens = split_white_space(expression);
  if (tokens.size() != 3) return std::unexpected(EXPRESSION_SHAPE_ERROR);
  const auto first = parse_number(tokens[0]);
  if (!first) return std::unexpected(FIRST_NUMBER_ERROR);
  const auto second = parse_number(tokens[2]);
  if (!second) return std::unexpected(SECOND_NUMBER_ERROR);

  const std::string& op = tokens[1];
  if (op == "+") return *first + *second;
  if (op == "-") return *first - *second;
  if (op == "*") return *first * *second;
  if (op == "/") {
    // -0 compares equal to zero too; a NaN divisor does not, and divides.
    if (*second == 0.0) return std::unexpected(DIVISION_BY_ZERO_ERROR);
    return *first / *second;
  }
  return std::unexpected(OPERATOR_ERROR);
}

bool is_calculation_request(const Session& session) {
  return session.lowered_line.find_first_of("+-*/") != std::string::npos;
}

namespace {

void show_calculation_of(Session& session, std::string_view text) {
  const std::string expression = normalize_expression(text);
  const CalcResult result = calculate(expression);
  if (!result) session.line_failed = true;
  const std::string answer = result ? " Voici le résultat à votre calcul : " + expression + " = " + format_number(*result)
                                    : " Il y a une erreur " + std::string(result.error());
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, answer));
}

}  // namespace

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> show_calculation(Session& session) {
  show_calculation_of(session, session.lowered_line);
  co_return Turn::next;
}

bool holds_forgiving_calculation(const Session& session) {
  return looks_like_arithmetic(session.lowered_line) || forgiving_expression(session.lowered_line).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> show_forgiving_calculation(Session& session) {
  // A line that only looks like arithmetic ("5 * abc") is calculated as it stands, for its error.
  const std::optional<std::string> expression = forgiving_expression(session.lowered_line);
  show_calculation_of(session, expression ? *expression : session.lowered_line);
  co_return Turn::next;
}

}  // namespace orvane
