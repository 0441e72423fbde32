// One HTTP exchange, blocking; callers run it on a worker thread of the runtime.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

enum class HttpMethod { get, head };

// How much of an answer the caller needs. The transfer ends as soon as the head of the final
// answer shows that the rest is not wanted, so a server that stalls its body keeps nobody waiting.
enum class BodyNeed {
  whole,         // every body, read to its end
  success_only,  // only a 2xx body; any other status ends the transfer with an empty body
  none,          // the status alone; the transfer ends when the head arrives
};

struct HttpRequest {
  HttpMethod method = HttpMethod::get;
  std::string url{};
  std::vector<std::pair<std::string, std::string>> headers{};
  // Zero means no limit.
  std::chrono::milliseconds connect_timeout{0};
  std::chrono::milliseconds total_timeout{0};
  // A transfer slower than `low_speed_bytes` per second for `low_speed_time` fails.
  long low_speed_bytes = 0;
  std::chrono::seconds low_speed_time{0};
  long max_redirects = 10;
  BodyNeed body_need = BodyNeed::whole;
  // The most bytes the body may grow to once decompressed; beyond it the transfer ends with a
  // body failure (`oversized_body_text`). Zero means no limit.
  std::uint64_t max_body_bytes = 0;
  // When set, the body of a success (2xx) is handed over in pieces instead of being kept in
  // `HttpResponse::body`, and any other body is dropped, so a refusal never reaches the
  // receiver; returning false aborts the transfer. It runs on the worker thread: what it
  // captures must be owned or shared by it (a shared_ptr), never a reference into the caller's
  // coroutine frame, which Ctrl+C may unwind.
  std::function<bool(std::string_view)> body_sink{};
  // When set, told the length a success answer announces for its body, before the first piece
  // of it, when the server announces one (for a progress bar).
  std::function<void(std::uint64_t)> on_body_size{};
  // When set and true, the transfer gives up within about a second (Ctrl+C).
  std::function<bool()> cancelled{};
};

// A 2xx status: the server did what was asked.
inline bool is_success_status(long status) { return status >= 200 && status <= 299; }

// No HTTP response at all.
struct TransportFailure {
  bool is_connection_failure = false;  // name resolution, TCP connection or TLS set-up failed
  std::string diagnostic;              // never contains the value of an `appid` parameter
};

struct HttpResponse {
  long status = 0;
  std::string body{};
  // Set when the status arrived but reading the body failed (cut short, time limit...).
  std::optional<std::string> body_failure{};
  // The body_failure came from a time limit of the request.
  bool timed_out = false;
};

using HttpResult = std::expected<HttpResponse, TransportFailure>;

// An exchange on a client of its own, dropped with its connection when the exchange ends.
[[nodiscard]] HttpResult perform_http(const HttpRequest& request);

// The clients a session keeps: one per service host (scheme, host and port), so that the
// requests to a host reuse its connection while the server keeps it open, and a connection the
// server has closed is opened again. Making them readies the HTTP library on the caller's
// thread; no connection is opened until the first exchange, on the worker that makes it. Safe
// to share between threads: an exchange with a host whose client is busy gets a client of its
// own for that exchange.
struct KeptHttpClients;
std::shared_ptr<KeptHttpClients> make_kept_http_clients();
[[nodiscard]] HttpResult perform_http(KeptHttpClients& clients, const HttpRequest& request);

}  // namespace orvane
