// Failures as values without the boilerplate. Each macro evaluates a std::expected once; on a
// failure it returns (or, in a coroutine, co_returns) that failure as it stands from the
// enclosing function, otherwise it goes on with the value.
//
//   TRY(write_all(file, text));                      // the value, if any, is not needed
//   TRY_LET(members, record_members(value, path));   // declares `members` from the value
//   TRY_ASSIGN(main.temp, read_float(value, path));  // assigns the value to what exists
//
// TRY leaves a named std::expected as it was (its failure is copied, not moved); TRY_LET takes
// its expression by value. TRY_LET declares a name in the enclosing block, so it cannot be the
// only statement of an `if`.
// Failures that need another type or wording are still written out by hand.
#pragma once

#include <expected>
#include <utility>

#define ORVANE_TRY_JOIN_(a, b) a##b
#define ORVANE_TRY_JOIN(a, b) ORVANE_TRY_JOIN_(a, b)

#define TRY(expression)                                                       \
  do {                                                                        \
    auto&& try_result_ = (expression);                                        \
    if (!try_result_) return std::unexpected(std::forward<decltype(try_result_)>(try_result_).error()); \
  } while (false)

#define TRY_LET(name, expression)                                                                   \
  auto ORVANE_TRY_JOIN(name, _try_) = (expression);                                               \
  if (!ORVANE_TRY_JOIN(name, _try_)) return std::unexpected(std::move(ORVANE_TRY_JOIN(name, _try_)).error()); \
  auto name = std::move(*ORVANE_TRY_JOIN(name, _try_))

#define TRY_ASSIGN(target, expression)                                          \
  do {                                                                          \
    auto try_result_ = (expression);                                            \
    if (!try_result_) return std::unexpected(std::move(try_result_).error());   \
    (target) = std::move(*try_result_);                                         \
  } while (false)

#define CO_TRY(expression)                                                       \
  do {                                                                           \
    auto&& try_result_ = (expression);                                           \
    if (!try_result_) co_return std::unexpected(std::forward<decltype(try_result_)>(try_result_).error()); \
  } while (false)

#define CO_TRY_LET(name, expression)                                                                   \
  auto ORVANE_TRY_JOIN(name, _try_) = (expression);                                                  \
  if (!ORVANE_TRY_JOIN(name, _try_)) co_return std::unexpected(std::move(ORVANE_TRY_JOIN(name, _try_)).error()); \
  auto name = std::move(*ORVANE_TRY_JOIN(name, _try_))
