// HTTP exchanges on libcurl: an easy handle kept for each service host, or one of its own.
#include <curl/curl.h>
#include <poll.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "base/ascii.hpp"
#include "net/http_texts.hpp"
#include "platform/http.hpp"
#include "platform/os_error.hpp"
#include "platform/posix/interruption_wake_posix.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

struct Transfer {
  const HttpRequest* request = nullptr;
  CURL* curl = nullptr;
  std::string body;
  std::uint64_t delivered = 0;  // body bytes, decompressed
  bool sink_refused = false;
  bool too_large = false;
  bool saw_location = false;    // in the head being read
  bool ended_at_head = false;   // the caller had all it needed once the head was in
  bool size_told = false;
};

void tell_body_size(Transfer& transfer, long status) {
  if (transfer.size_told || !transfer.request->on_body_size || !is_success_status(status)) return;
  transfer.size_told = true;
  curl_off_t length = -1;
  if (curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
    transfer.request->on_body_size(static_cast<std::uint64_t>(length));
}

// libcurl answers a 3xx it was following with the status of that redirect even when the next
// hop could not be reached: such a status is no answer to the request.
bool is_followed_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Counted after decompression: a small compressed answer must not grow without bound here.
  const std::uint64_t most = transfer->request->max_body_bytes;
  if (most > 0 && bytes > most - std::min(most, transfer->delivered)) {
    transfer->too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer->delivered += bytes;
  if (transfer->request->body_sink) {
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (!is_success_status(status)) return bytes;
    tell_body_size(*transfer, status);
    if (!transfer->request->body_sink(std::string_view(data, bytes))) {
      transfer->sink_refused = true;
      return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

bool is_header(std::string_view line, std::string_view name) {
  return line.size() > name.size() && line[name.size()] == ':' && ascii_lower_equals(line.substr(0, name.size()), name);
}

// Whether the head just read ends the caller's interest in the transfer.
bool head_is_enough(const Transfer& transfer, long status) {
  if (status < 200) return false;  // an interim answer; the real one follows
  // A redirect on its way to being followed is no answer yet.
  if (is_followed_redirect(status) && transfer.saw_location && transfer.request->max_redirects > 0) return false;
  switch (transfer.request->body_need) {
    case BodyNeed::whole:
      return false;
    case BodyNeed::success_only:
      return !is_success_status(status);
    case BodyNeed::none:
      return true;
  }
  return false;
}

// Head lines one by one; the blank line that closes a head is where the transfer may stop.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) transfer->saw_location = false;
  if (is_header(line, "location")) transfer->saw_location = true;
  if (line != "\r\n" && line != "\n") return bytes;
  long status = 0;
  curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
  if (!head_is_enough(*transfer, status)) return bytes;
  transfer->ended_at_head = true;
  return 0;  // ends the transfer
}

bool is_connection_failure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return true;
    default:
      return false;
  }
}

struct CurlWords {
  CURLcode code;
  std::string_view words;
};

// The failures a user meets, in French; the others keep libcurl's own words. Each keeps its code.
constexpr std::array CURL_WORDS{
    CurlWords{CURLE_UNSUPPORTED_PROTOCOL, "protocole non pris en charge"},
    CurlWords{CURLE_URL_MALFORMAT, "adresse mal formée"},
    CurlWords{CURLE_COULDNT_RESOLVE_PROXY, "nom du proxy introuvable"},
    CurlWords{CURLE_COULDNT_RESOLVE_HOST, "nom d’hôte introuvable"},
    CurlWords{CURLE_COULDNT_CONNECT, "connexion au serveur impossible"},
    CurlWords{CURLE_WEIRD_SERVER_REPLY, "réponse du serveur incompréhensible"},
    CurlWords{CURLE_HTTP2, "erreur du protocole HTTP/2"},
    CurlWords{CURLE_PARTIAL_FILE, "réponse incomplète"},
    CurlWords{CURLE_WRITE_ERROR, "écriture du contenu impossible"},
    CurlWords{CURLE_OUT_OF_MEMORY, "mémoire insuffisante"},
    CurlWords{CURLE_OPERATION_TIMEDOUT, "délai dépassé"},
    CurlWords{CURLE_ABORTED_BY_CALLBACK, "transfert interrompu"},
    CurlWords{CURLE_SSL_CONNECT_ERROR, "échec de la connexion sécurisée (TLS)"},
    CurlWords{CURLE_TOO_MANY_REDIRECTS, "trop de redirections"},
    CurlWords{CURLE_GOT_NOTHING, "le serveur a fermé la connexion sans répondre"},
    CurlWords{CURLE_SEND_ERROR, "échec de l’envoi de la requête"},
    CurlWords{CURLE_RECV_ERROR, "échec de la réception de la réponse"},
    CurlWords{CURLE_SSL_CERTPROBLEM, "certificat client inutilisable"},
    CurlWords{CURLE_SSL_CIPHER, "aucun chiffrement commun avec le serveur"},
    CurlWords{CURLE_PEER_FAILED_VERIFICATION, "le certificat du serveur n’a pas pu être vérifié"},
    CurlWords{CURLE_BAD_CONTENT_ENCODING, "contenu compressé illisible"},
    CurlWords{CURLE_SSL_CACERT_BADFILE, "certificats des autorités illisibles"},
    CurlWords{CURLE_HTTP2_STREAM, "erreur du protocole HTTP/2"},
    CurlWords{CURLE_HTTP3, "erreur du protocole HTTP/3"},
};

// What went wrong, in French where the failure is a common one, with libcurl's code.
std::string describe_failure(CURL* curl, CURLcode code, const HttpRequest& request, const char* error_buffer) {
  const auto found = std::ranges::find_if(CURL_WORDS, [code](const CurlWords& row) { return row.code == code; });
  if (found == CURL_WORDS.end()) {
    const std::string own = error_buffer[0] != '\0' ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
    return fmt::format("{} (curl {})", own, static_cast<int>(code));
  }
  std::string words(found->words);
  curl_off_t elapsed = 0;
  curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &elapsed);
  const long milliseconds = static_cast<long>(elapsed / 1000);
  if (code == CURLE_OPERATION_TIMEDOUT) {
    // The same code ends a transfer that is too slow and one past its time limit.
    const bool within_time = request.total_timeout.count() == 0 || milliseconds < request.total_timeout.count();
    if (request.low_speed_bytes > 0 && within_time)
      words = fmt::format("transfert trop lent, moins de {} octets par seconde pendant {} s", request.low_speed_bytes,
                          request.low_speed_time.count());
    else
      words += fmt::format(" après {} ms", milliseconds);
  } else if (code == CURLE_OUT_OF_MEMORY && std::string_view(error_buffer).find("header") != std::string_view::npos) {
    // libcurl refuses a head line past its limit with the code of a failed allocation.
    words = "en-têtes de la réponse trop longs";
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    words += fmt::format(" (plus de {})", request.max_redirects);
  } else if (code == CURLE_PARTIAL_FILE) {
    curl_off_t received = 0;
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced >= 0)
      words += fmt::format(" : {} octets reçus sur {}", static_cast<long long>(received), static_cast<long long>(announced));
  }
  // The system's reason for a failed connection: refused, unreachable, timed out...
  long system_error = 0;
  if ((code == CURLE_COULDNT_CONNECT || code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR) &&
      curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &system_error) == CURLE_OK && system_error != 0) {
    if (const auto reason = french_errno_text(static_cast<int>(system_error)))
      words += fmt::format(" : {}", ascii_lower(*reason));
  }
  return fmt::format("{} (curl {})", words, static_cast<int>(code));
}

// libcurl wants its global set-up before any other call of its own (an address parsed with
// curl_url() included), once. Every way into this file starts here: the kept clients are made
// on the main thread at startup, before any worker runs, and the tests' single exchanges come
// through perform_http.
void initialise_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// How often a transfer that nothing wakes asks whether it is still wanted.
constexpr int CANCEL_CHECK_MS = 1000;

// Runs the transfer of `curl` on `multi`, whose poll also watches the interruption's wake-up
// pipe: Ctrl+C ends the wait at once instead of at libcurl's next progress call, up to a second
// later. A byte left in the pipe with no request pending (a clear racing a signal) must not make
// the wait spin: the pipe is then left out and the transfer asks at the slower pace.
CURLcode run_transfer(CURLM* multi, CURL* curl, const HttpRequest& request, char* error_buffer) {
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
  int wake = request.cancelled ? interruption_wake_descriptor() : -1;
  CURLcode result = CURLE_OK;
  while (true) {
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK) {
      fmt::format_to_n(error_buffer, CURL_ERROR_SIZE - 1, "{}", curl_multi_strerror(code));
      result = CURLE_RECV_ERROR;
      break;
    }
    int left = 0;
    bool done = false;
    while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE || message->easy_handle != curl) continue;
      result = message->data.result;
      done = true;
    }
    if (done) break;
    if (request.cancelled && request.cancelled()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_waitfd woken{.fd = wake, .events = CURL_WAIT_POLLIN, .revents = 0};
    if (curl_multi_poll(multi, wake >= 0 ? &woken : nullptr, wake >= 0 ? 1U : 0U, CANCEL_CHECK_MS, nullptr) != CURLM_OK)
      continue;
    if ((woken.revents & POLLIN) != 0 && !request.cancelled()) wake = -1;
  }
  curl_multi_remove_handle(multi, curl);
  return result;
}

// Every option is set afresh: a handle carries over from one exchange to the next only its
// TLS sessions; its multi handle keeps the connections and the name cache.
HttpResult perform_on(CURLM* multi, CURL* curl, const HttpRequest& request) {
  curl_easy_reset(curl);
  Transfer transfer;
  transfer.request = &request;
  transfer.curl = curl;
  char error_buffer[CURL_ERROR_SIZE] = {};
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
    if (appended == nullptr) return std::unexpected(TransportFailure{false, "mémoire insuffisante"});
    static_cast<void>(headers.release());
    headers.reset(appended);
  }

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.max_redirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "orvane/" ORVANE_VERSION);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == HttpMethod::head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (request.connect_timeout.count() > 0)
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  if (request.total_timeout.count() > 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
  if (request.low_speed_bytes > 0 && request.low_speed_time.count() > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.low_speed_bytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.low_speed_time.count()));
  }

  const CURLcode code = run_transfer(multi, curl, request, error_buffer);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

  if (transfer.ended_at_head) return HttpResponse{.status = status, .body = {}, .body_failure = {}, .timed_out = false};
  if (code == CURLE_OK) return HttpResponse{.status = status, .body = std::move(transfer.body), .body_failure = {}, .timed_out = false};

  const std::string detail = describe_failure(curl, code, request, error_buffer);
  std::string diagnostic = redact_url(fmt::format("{} ({})", detail, request.url));
  // A final status that arrived means the exchange broke while the body was on its way.
  if (status > 0 && code != CURLE_TOO_MANY_REDIRECTS && !is_followed_redirect(status)) {
    if (transfer.sink_refused) diagnostic = "écriture du contenu refusée";
    if (transfer.too_large)
      diagnostic = redact_url(fmt::format("{} ({})", oversized_body_text(request.max_body_bytes), request.url));
    return HttpResponse{.status = status,
                        .body = std::move(transfer.body),
                        .body_failure = std::move(diagnostic),
                        .timed_out = code == CURLE_OPERATION_TIMEDOUT};
  }
  return std::unexpected(TransportFailure{is_connection_failure(code), diagnostic});
}

std::unique_ptr<CURL, EasyDeleter> new_handle() { return std::unique_ptr<CURL, EasyDeleter>(curl_easy_init()); }
std::unique_ptr<CURLM, MultiDeleter> new_multi() { return std::unique_ptr<CURLM, MultiDeleter>(curl_multi_init()); }

TransportFailure no_handle() { return TransportFailure{false, "impossible de créer le client HTTP"}; }

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// "scheme://host:port" of an address, the port written out even when it is the scheme's own;
// nothing for an address libcurl cannot read, which then gets a client of its own.
std::optional<std::string> host_key(const std::string& address) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return std::nullopt;
  std::string key;
  for (const auto& [part, separator] : {std::pair{CURLUPART_SCHEME, "://"}, std::pair{CURLUPART_HOST, ":"},
                                       std::pair{CURLUPART_PORT, ""}}) {
    char* text = nullptr;
    if (curl_url_get(url.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
    key.append(text).append(separator);
    curl_free(text);
  }
  return key;
}

struct KeptClient {
  std::mutex busy;
  std::unique_ptr<CURLM, MultiDeleter> multi;  // declared first: it outlives the easy handle
  std::unique_ptr<CURL, EasyDeleter> handle;
};

}  // namespace

struct KeptHttpClients {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<KeptClient>> by_host;
};

std::shared_ptr<KeptHttpClients> make_kept_http_clients() {
  initialise_once();
  return std::make_shared<KeptHttpClients>();
}

HttpResult perform_http(const HttpRequest& request) {
  initialise_once();
  const auto multi = new_multi();
  const auto handle = new_handle();
  if (!multi || !handle) return std::unexpected(no_handle());
  return perform_on(multi.get(), handle.get(), request);
}

HttpResult perform_http(KeptHttpClients& clients, const HttpRequest& request) {
  initialise_once();
  const auto key = host_key(request.url);
  if (!key) return perform_http(request);
  std::shared_ptr<KeptClient> client;
  {
    std::lock_guard lock(clients.mutex);
    auto& slot = clients.by_host[*key];
    if (!slot) slot = std::make_shared<KeptClient>();
    client = slot;
  }
  // A second exchange with the same host at the same time (a download beside a weather
  // request) does not wait for the first: it goes on a connection of its own.
  std::unique_lock lock(client->busy, std::try_to_lock);
  if (!lock.owns_lock()) return perform_http(request);
  if (!client->multi) client->multi = new_multi();
  if (!client->handle) client->handle = new_handle();
  if (!client->multi || !client->handle) return std::unexpected(no_handle());
  HttpResult result = perform_on(client->multi.get(), client->handle.get(), request);
  // The handle must not keep pointers into this exchange (its error buffer, headers, sink).
  curl_easy_reset(client->handle.get());
  return result;
}

}  // namespace orvane
