// Work started on a worker thread now and awaited later, so that it goes on while the main
// task's thread is blocked (the loading animation sleeps on it).
#pragma once

#include <asio/awaitable.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvane {

// How every coroutine of the program is called. What a co_await passes is made before it, in
// statements of its own, and goes in by name: a variable moved in (or copied while it is still
// needed), or the Session& and Services& the main task lends (services.hpp says what may be
// lent). Only plain values without a destructor, numbers and durations, are written in place.
//
//   HttpRequest request{.method = HttpMethod::head, .url = std::move(url)};
//   const HttpResult result = co_await services.http(std::move(request));   // not http(HttpRequest{...})
//
// Why: g++ 12, for Linux and in MinGW alike, destroys some objects made inside a co_await
// expression before the awaited coroutine has moved them into its frame, and once more after:
// a use after free, then a double free. Measured on 12.2 under AddressSanitizer: a record built
// with braces (also as a default argument `= {}`), a lambda with captures (also on its way into
// a std::function), a coroutine lambda called in place, and the result of `?:` all break; a
// constructor call, a function's result, a copy or a move of a variable, and a temporary bound
// to a reference parameter come out right. Clang 19 gets every case right. Where that line
// falls is the compiler's business, not the language's, so we keep clear of it altogether.
// Coroutines also take their parameters by value: a reference parameter bound to a temporary
// dangles as soon as the call and its co_await are two statements apart.

// A task that is already running. `finished` resumes its awaiter once the task has ended (at
// once when it already has) and rethrows what the task threw; it is awaited at most once.
struct StartedTask {
  std::function<asio::awaitable<void>()> finished{};
};

// Starts a task on a worker thread at once (`Services::start_on_worker`).
using TaskStarter = std::function<StartedTask(std::function<asio::awaitable<void>()> task)>;

// A started task together with the place its result lands in.
template <typename T>
struct BackgroundResult {
  StartedTask task{};
  std::shared_ptr<std::optional<T>> value{};
};

// The coroutine frame owns both the work and the place of its result: nothing it uses lives
// in a lambda object that could be gone before it resumes.
template <typename T, typename Work>
asio::awaitable<void> run_into(std::shared_ptr<std::optional<T>> value, Work work) {
  value->emplace(co_await work());
}

// Starts `work` (a callable returning asio::awaitable<T>) on a worker. Until the result is
// awaited, the work must share nothing with the main task but what it was given by value.
template <typename Work>
auto start_in_background(const TaskStarter& start, Work work) {
  using T = typename std::invoke_result_t<Work&>::value_type;
  auto value = std::make_shared<std::optional<T>>();
  StartedTask task = start([value, work = std::move(work)]() mutable { return run_into<T>(value, std::move(work)); });
  return BackgroundResult<T>{std::move(task), std::move(value)};
}

// Waits for the work's end on the awaiting coroutine's own thread and hands over its result.
template <typename T>
asio::awaitable<T> background_result(BackgroundResult<T> started) {
  co_await started.task.finished();
  co_return std::move(**started.value);
}

}  // namespace orvane
