// HTTP exchanges on WinHTTP, in its blocking mode: a session kept for the whole run (WinHTTP
// keeps its connections to each host) or one of its own, certificates checked by the system,
// redirects followed by WinHTTP itself.
//
// WinHTTP has no limit on a whole exchange, so each blocking step gets the time that is left
// as its own limit. It does not follow a redirect from HTTPS to plain HTTP; that answer comes
// back as it is. A blocking step cannot be cut short from another thread everywhere (closing
// the request's handle does not end it under every implementation), so an exchange that Ctrl+C
// may end runs on a thread of its own, which the caller leaves behind when the request comes.
#include "platform/http.hpp"

#include <windows.h>
#include <winhttp.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "net/http_texts.hpp"
#include "platform/windows/interruption_wake_windows.hpp"
#include "unicode/windows/utf16_windows.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

struct CloseInternet {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, CloseInternet>;

enum class Phase { connecting, receiving };

// Name resolution, the TCP connection and the TLS set-up are what the callers call a failure to
// connect. A connection cut while a TLS exchange is being set up counts too: that is how a
// server that does not speak TLS shows.
bool is_connection_failure(DWORD error, bool secure, Phase phase) {
  switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
    case ERROR_WINHTTP_AUTODETECTION_FAILED:
      return true;
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return secure && phase == Phase::connecting;
    default:
      return false;
  }
}

struct WinHttpWords {
  DWORD code;
  std::string_view words;
};

// The failures a user meets, in French whatever the language of the system; the others keep the
// system's own words. Each keeps its code.
constexpr std::array WINHTTP_WORDS{
    WinHttpWords{ERROR_WINHTTP_TIMEOUT, "délai dépassé"},
    WinHttpWords{ERROR_WINHTTP_NAME_NOT_RESOLVED, "nom d’hôte introuvable"},
    WinHttpWords{ERROR_WINHTTP_CANNOT_CONNECT, "connexion au serveur impossible"},
    WinHttpWords{ERROR_WINHTTP_CONNECTION_ERROR, "la connexion avec le serveur a été coupée"},
    WinHttpWords{ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "réponse du serveur incompréhensible"},
    WinHttpWords{ERROR_WINHTTP_REDIRECT_FAILED, "la redirection a échoué"},
    WinHttpWords{ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, "en-têtes de la réponse trop longs"},
    WinHttpWords{ERROR_WINHTTP_SECURE_FAILURE, "échec de la connexion sécurisée (TLS)"},
    WinHttpWords{ERROR_WINHTTP_SECURE_CHANNEL_ERROR, "échec de la connexion sécurisée (TLS)"},
    WinHttpWords{ERROR_WINHTTP_SECURE_INVALID_CA, "le certificat du serveur n’a pas pu être vérifié"},
    WinHttpWords{ERROR_WINHTTP_SECURE_INVALID_CERT, "le certificat du serveur n’a pas pu être vérifié"},
    WinHttpWords{ERROR_WINHTTP_SECURE_CERT_CN_INVALID, "le certificat n’est pas celui du serveur"},
    WinHttpWords{ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, "le certificat du serveur a expiré"},
    WinHttpWords{ERROR_WINHTTP_SECURE_CERT_REVOKED, "le certificat du serveur a été révoqué"},
    WinHttpWords{ERROR_WINHTTP_OPERATION_CANCELLED, "transfert interrompu"},
    WinHttpWords{ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "protocole non pris en charge"},
    WinHttpWords{ERROR_WINHTTP_INVALID_URL, "adresse mal formée"},
};

std::string describe(DWORD error) {
  const auto found =
      std::ranges::find_if(WINHTTP_WORDS, [error](const WinHttpWords& row) { return row.code == error; });
  std::string text = found != WINHTTP_WORDS.end() ? std::string(found->words) : system_message(error, L"winhttp.dll");
  if (text.empty()) text = "échec de l’échange HTTP";
  return fmt::format("{} (WinHTTP {})", text, error);
}

// The limits of one exchange, turned into a limit for each blocking step.
struct Limits {
  Clock::time_point deadline = Clock::time_point::max();
  std::chrono::milliseconds connect{0};

  bool expired() const { return Clock::now() >= deadline; }
  // Milliseconds for the next step; 0 means no limit to WinHTTP.
  int step(std::chrono::milliseconds own) const {
    std::chrono::milliseconds limit = own;
    if (deadline != Clock::time_point::max()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      const auto bounded = std::max(left, std::chrono::milliseconds(1));
      limit = limit.count() > 0 ? std::min(limit, bounded) : bounded;
    }
    return static_cast<int>(std::min<long long>(limit.count(), 0x7FFFFFFF));
  }
  void apply(HINTERNET request, std::chrono::milliseconds read_limit) const {
    const int connect_step = step(connect);
    const int read_step = step(read_limit);
    WinHttpSetTimeouts(request, connect_step, connect_step, read_step, read_step);
    // Waiting for the answer's head has a limit of its own, which the call above leaves alone.
    if (read_step > 0) {
      DWORD head_step = static_cast<DWORD>(read_step);
      WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &head_step, sizeof head_step);
    }
  }
};

std::optional<unsigned long long> header_number(HINTERNET request, DWORD which) {
  wchar_t buffer[32];
  DWORD size = sizeof buffer;
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, buffer, &size, WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  unsigned long long value = 0;
  const std::size_t length = size / sizeof(wchar_t);
  if (length == 0) return std::nullopt;
  for (std::size_t i = 0; i < length; ++i) {
    if (buffer[i] < L'0' || buffer[i] > L'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(buffer[i] - L'0');
  }
  return value;
}

bool has_header(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

Internet open_session() {
  Internet session(WinHttpOpen(L"orvane/" ORVANE_VERSION, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return session;
  DWORD decompression = WINHTTP_DECOMPRESSION_FLAG_ALL;
  // Older systems lack automatic decompression; they then ask for no compressed answer either.
  WinHttpSetOption(session.get(), WINHTTP_OPTION_DECOMPRESSION, &decompression, sizeof decompression);
  return session;
}

// What a kept session learns of one exchange.
struct Attempt {
  std::wstring server{};  // scheme, host and port
  DWORD head_error = 0;   // why sending the request or waiting for the answer's head failed
};

HttpResult perform_blocking(HINTERNET session, const HttpRequest& request, Attempt* attempt) {
  Limits limits;
  if (request.total_timeout.count() > 0) limits.deadline = Clock::now() + request.total_timeout;
  limits.connect = request.connect_timeout;
  auto failure = [&request](bool connection, std::string detail) {
    return std::unexpected(TransportFailure{connection, redact_url(fmt::format("{} ({})", detail, request.url))});
  };

  const std::wstring url = to_utf16(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
    return failure(false, "adresse invalide");
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    return failure(false, "protocole non pris en charge");
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if (attempt != nullptr)
    attempt->server = (secure ? L"https://" : L"http://") + std::wstring(parts.lpszHostName, parts.dwHostNameLength) +
                      L":" + std::to_wstring(parts.nPort);
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The fragment stays on the client, as a browser keeps it.
  std::wstring extra(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (const auto hash = extra.find(L'#'); hash != std::wstring::npos) extra.resize(hash);
  target += extra;
  if (target.empty() || target.front() != L'/') target.insert(target.begin(), L'/');

  Internet connection(WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (!connection) return failure(false, describe(GetLastError()));
  const wchar_t* verb = request.method == HttpMethod::head ? L"HEAD" : L"GET";
  Internet exchange(WinHttpOpenRequest(connection.get(), verb, target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                       WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
  if (!exchange) return failure(false, describe(GetLastError()));
  HINTERNET handle = exchange.get();

  if (request.max_redirects <= 0) {
    DWORD disable = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof disable);
  } else {
    DWORD most = static_cast<DWORD>(request.max_redirects);
    WinHttpSetOption(handle, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &most, sizeof most);
  }
  for (const auto& [name, value] : request.headers) {
    const std::wstring line = to_utf16(name + ": " + value);
    if (!WinHttpAddRequestHeaders(handle, line.c_str(), static_cast<DWORD>(line.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
      return failure(false, describe(GetLastError()));
  }

  // While waiting for the answer, a low-speed limit is also a limit on silence.
  const std::chrono::milliseconds quiet_limit =
      request.low_speed_bytes > 0 ? std::chrono::milliseconds(request.low_speed_time) : std::chrono::milliseconds(0);
  limits.apply(handle, quiet_limit);
  if (!WinHttpSendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    const DWORD error = GetLastError();
    if (attempt != nullptr) attempt->head_error = error;
    return failure(is_connection_failure(error, secure, Phase::connecting), describe(error));
  }
  limits.apply(handle, quiet_limit);
  if (!WinHttpReceiveResponse(handle, nullptr)) {
    const DWORD error = GetLastError();
    if (attempt != nullptr) attempt->head_error = error;
    return failure(is_connection_failure(error, secure, Phase::connecting), describe(error));
  }

  DWORD status = 0;
  DWORD status_size = sizeof status;
  if (!WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &status_size, WINHTTP_NO_HEADER_INDEX))
    return failure(false, describe(GetLastError()));
  HttpResponse response{.status = static_cast<long>(status), .body = {}, .body_failure = {}};
  if (request.method == HttpMethod::head) return response;
  // WinHTTP has followed any redirect already: this status is the final one.
  if (request.body_need == BodyNeed::none ||
      (request.body_need == BodyNeed::success_only && !is_success_status(response.status)))
    return response;

  // A decompressed body is longer than the length the server announced.
  const auto announced =
      has_header(handle, WINHTTP_QUERY_CONTENT_ENCODING) ? std::nullopt : header_number(handle, WINHTTP_QUERY_CONTENT_LENGTH);
  if (announced && request.on_body_size && is_success_status(static_cast<long>(status)))
    request.on_body_size(static_cast<std::uint64_t>(*announced));
  unsigned long long received = 0;
  auto window_start = Clock::now();
  unsigned long long window_bytes = 0;
  std::string chunk(64 * 1024, '\0');
  while (true) {
    if (limits.expired()) {
      response.body_failure = redact_url(fmt::format("{} ({})", describe(ERROR_WINHTTP_TIMEOUT), request.url));
      return response;
    }
    limits.apply(handle, quiet_limit);
    DWORD count = 0;
    if (!WinHttpReadData(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &count)) {
      response.body_failure = redact_url(fmt::format("{} ({})", describe(GetLastError()), request.url));
      return response;
    }
    if (count == 0) break;
    // WinHTTP hands the body over decompressed: a small compressed answer must not grow
    // without bound here.
    if (request.max_body_bytes > 0 && received + count > request.max_body_bytes) {
      response.body_failure =
          redact_url(fmt::format("{} ({})", oversized_body_text(request.max_body_bytes), request.url));
      return response;
    }
    received += count;
    const std::string_view piece(chunk.data(), count);
    if (request.body_sink) {
      if (is_success_status(static_cast<long>(status)) && !request.body_sink(piece)) {
        response.body_failure = "écriture du contenu refusée";
        return response;
      }
    } else {
      response.body.append(piece);
    }
    if (request.low_speed_bytes > 0 && request.low_speed_time.count() > 0) {
      window_bytes += count;
      const auto elapsed = Clock::now() - window_start;
      if (elapsed >= request.low_speed_time) {
        const double seconds = std::chrono::duration<double>(elapsed).count();
        if (static_cast<double>(window_bytes) / seconds < static_cast<double>(request.low_speed_bytes)) {
          response.body_failure = redact_url(fmt::format("transfert trop lent ({})", request.url));
          return response;
        }
        window_start = Clock::now();
        window_bytes = 0;
      }
    }
  }
  if (announced && received < *announced) {
    response.body_failure =
        redact_url(fmt::format("réponse incomplète : {} octets reçus sur {} ({})", received, *announced, request.url));
  }
  return response;
}

// An exchange run on its own thread, and what it may still hand over. Once the caller has left,
// the body and its length go to nobody: the receivers are dropped under the lock, so that
// whatever they hold (a download's file) is let go at once, not when the server ends.
struct LeftBehind {
  std::mutex mutex;
  bool left = false;
  std::function<bool(std::string_view)> body_sink{};
  std::function<void(std::uint64_t)> on_body_size{};
  std::optional<HttpResult> result{};
  Attempt attempt{};
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  LeftBehind() = default;
  LeftBehind(const LeftBehind&) = delete;
  LeftBehind& operator=(const LeftBehind&) = delete;
  ~LeftBehind() {
    if (done != nullptr) CloseHandle(done);
  }
};

// How often an exchange that nothing wakes asks whether it is still wanted.
constexpr DWORD CANCEL_CHECK_MS = 1000;

// `session` must stay open while the exchange runs: WinHTTP keeps a session alive for the
// handles opened under it, and the kept session lives as long as the program.
HttpResult perform_in(HINTERNET session, const HttpRequest& request, Attempt* attempt = nullptr) {
  if (!request.cancelled) return perform_blocking(session, request, attempt);
  auto shared = std::make_shared<LeftBehind>();
  if (shared->done == nullptr) return perform_blocking(session, request, attempt);
  HttpRequest own = request;
  own.cancelled = nullptr;
  shared->body_sink = std::move(own.body_sink);
  shared->on_body_size = std::move(own.on_body_size);
  if (request.body_sink) {
    own.body_sink = [shared](std::string_view piece) {
      std::lock_guard lock(shared->mutex);
      return !shared->left && shared->body_sink(piece);
    };
  }
  if (request.on_body_size) {
    own.on_body_size = [shared](std::uint64_t bytes) {
      std::lock_guard lock(shared->mutex);
      if (!shared->left) shared->on_body_size(bytes);
    };
  }
  try {
    std::thread([shared, session, own = std::move(own)] {
      Attempt made;
      HttpResult result = perform_blocking(session, own, &made);
      {
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->attempt = std::move(made);
      }
      SetEvent(shared->done);
    }).detach();
  } catch (const std::system_error&) {
    return perform_blocking(session, request, attempt);
  }
  HANDLE wake = interruption_wake_event();
  while (true) {
    const HANDLE waits[2] = {shared->done, wake};
    const DWORD woken = WaitForMultipleObjects(wake != nullptr ? 2 : 1, waits, FALSE, CANCEL_CHECK_MS);
    if (woken == WAIT_OBJECT_0) break;
    if (request.cancelled()) {
      std::lock_guard lock(shared->mutex);
      if (shared->result) break;  // it ended meanwhile: its answer counts
      shared->left = true;
      shared->body_sink = nullptr;
      shared->on_body_size = nullptr;
      return std::unexpected(TransportFailure{false, redact_url(fmt::format("échange interrompu ({})", request.url))});
    }
    // Set by a request that a clear raced with: not watched again, lest the wait spin.
    if (woken == WAIT_OBJECT_0 + 1) wake = nullptr;
    if (woken == WAIT_FAILED) Sleep(CANCEL_CHECK_MS);
  }
  std::lock_guard lock(shared->mutex);
  if (attempt != nullptr) *attempt = std::move(shared->attempt);
  return std::move(*shared->result);
}

TransportFailure no_session(const HttpRequest& request) {
  return TransportFailure{false, redact_url(fmt::format("{} ({})", describe(GetLastError()), request.url))};
}

}  // namespace

struct KeptHttpClients {
  std::mutex mutex;
  Internet session;
  std::set<std::wstring> answered_servers;  // servers that have answered this session
};

std::shared_ptr<KeptHttpClients> make_kept_http_clients() { return std::make_shared<KeptHttpClients>(); }

HttpResult perform_http(const HttpRequest& request) {
  const Internet session = open_session();
  if (!session) return std::unexpected(no_session(request));
  return perform_in(session.get(), request);
}

// WinHTTP keeps the connections of a session, one pool per host, and lets several threads
// use the session at once.
HttpResult perform_http(KeptHttpClients& clients, const HttpRequest& request) {
  HINTERNET session = nullptr;
  {
    std::lock_guard lock(clients.mutex);
    if (!clients.session) clients.session = open_session();
    session = clients.session.get();
  }
  if (session == nullptr) return std::unexpected(no_session(request));
  Attempt attempt;
  HttpResult result = perform_in(session, request, &attempt);
  bool answered_before = false;
  {
    std::lock_guard lock(clients.mutex);
    answered_before = clients.answered_servers.contains(attempt.server);
    if (result) clients.answered_servers.insert(attempt.server);
  }
  // A kept connection that the server closed just as the request went out on it breaks
  // before any answer; the request goes once more, on a new connection, as a browser does.
  const bool broken_on_the_way = attempt.head_error == ERROR_WINHTTP_INVALID_SERVER_RESPONSE ||
                                 attempt.head_error == ERROR_WINHTTP_CONNECTION_ERROR;
  if (!result && answered_before && broken_on_the_way) return perform_in(session, request);
  return result;
}

}  // namespace orvane
