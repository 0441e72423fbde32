// The four-operation calculator for lines such as "5 + 3".
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

inline constexpr std::string_view EXPRESSION_SHAPE_ERROR =
    "Veuillez entrer une expression sous la forme : nombre1 opérateur nombre2 (ex : 5 + 3)";
inline constexpr std::string_view FIRST_NUMBER_ERROR = "Le premier nombre n'est pas valide";
inline constexpr std::string_view SECOND_NUMBER_ERROR = "Le deuxième nombre n'est pas valide";
inline constexpr std::string_view DIVISION_BY_ZERO_ERROR = "Division par zéro impossible";
inline constexpr std::string_view OPERATOR_ERROR = "Opérateur non supporté. Utilisez +, -, * ou /";

// The value, or one of the five error texts above.
using CalcResult = std::expected<double, std::string_view>;

// Every operator character set apart by single spaces, white space runs made one space.
std::string normalize_expression(std::string_view text);
// "number operator number", the numbers and the operator each one token.
CalcResult calculate(std::string_view expression);

// A whole token read as a decimal number: an optional sign, then "inf", "infinity" or "nan" in
// any case, or digits with at most one point and an optional exponent. The nearest double.
std::optional<double> parse_number(std::string_view token);
// The shortest decimal that reads back as the same double, never with an exponent;
// "inf", "-inf" and "NaN" for the values that have no digits.
std::string format_number(double value);

// Any of "+", "-", "*", "/" in the lower-cased line.
bool is_calculation_request(const Session& session);
// Calculates the lower-cased line and shows the result or the error in the reply frame.
[[nodiscard]] asio::awaitable<TurnResult> show_calculation(Session& session);
// The forgiving mode takes only a line that looks like arithmetic, in symbols or in words
// ("combien font 12 * 3 ?", "10 divisé par 4"): "fait-il" and "es-tu" never reach the calculator.
bool holds_forgiving_calculation(const Session& session);
// Calculates the arithmetic found in the sentence.
[[nodiscard]] asio::awaitable<TurnResult> show_forgiving_calculation(Session& session);

inline constexpr CommandRow CALCULATOR_ROW{is_calculation_request, show_calculation, holds_forgiving_calculation,
                                           show_forgiving_calculation};

}  // namespace orvane
