// One HTTP exchange, blocking; callers run it on a worker thread of the runtime.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

enum class HttpMethod { get, head };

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
  // When set, the body of a success (2xx) is handed over in pieces instead of being kept in
  // `HttpResponse::body`, and any other body is dropped, so a refusal never reaches the
  // receiver; returning false aborts the transfer.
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

HttpResult perform_http(const HttpRequest& request);

}  // namespace orvane
