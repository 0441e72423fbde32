// The startup version check against the download server.
#include "base/try.hpp"
#include "update/version_check.hpp"

#include <utility>

namespace orvane {
namespace {

constexpr std::chrono::seconds CHECK_REQUEST_LIMIT{5};

}  // namespace

std::string server_address(std::string_view server, std::string_view path) {
  while (server.ends_with('/')) server.remove_suffix(1);
  std::string address(server);
  address += path;
  return address;
}

asio::awaitable<std::expected<bool, TransportFailure>> url_exists(HttpClient client, std::string url) {
  // Only the status counts: the transfer ends as soon as it is known, whatever the body.
  HttpRequest head{.method = HttpMethod::head,
                   .url = url,
                   .total_timeout = client.request_limit,
                   .body_need = BodyNeed::none};
  const HttpResult headed = co_await client.exchange(std::move(head));
  if (headed) co_return is_success_status(headed->status);

  // Some servers refuse HEAD by closing the connection; a one-byte range still costs almost nothing.
  HttpRequest get{.method = HttpMethod::get,
                  .url = std::move(url),
                  .headers = {{"Range", "bytes=0-0"}},
                  .total_timeout = client.request_limit,
                  .body_need = BodyNeed::none};
  CO_TRY_LET(got, co_await client.exchange(std::move(get)));
  co_return is_success_status(got.status);
}

asio::awaitable<std::string> check_version(HttpClient client, std::string server) {
  std::string current_address = server_address(server, CURRENT_VERSION_PATH);
  const auto current = co_await url_exists(client, std::move(current_address));
  if (current && *current) co_return std::string(VERSION_UP_TO_DATE);
  std::string superseded_address = server_address(server, SUPERSEDED_VERSION_PATH);
  const auto superseded = co_await url_exists(client, std::move(superseded_address));
  if (superseded && *superseded) co_return std::string(UPDATE_AVAILABLE);
  co_return std::string();
}

BackgroundResult<std::string> start_version_check(const Services& services, std::string server) {
  return start_in_background(services.start_on_worker,
                             [client = HttpClient{.exchange = services.http, .request_limit = CHECK_REQUEST_LIMIT},
                              server = std::move(server)]() { return check_version(client, server); });
}

}  // namespace orvane
