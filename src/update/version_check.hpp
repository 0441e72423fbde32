// Whether the running version is still the one the download server offers.
#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "platform/http.hpp"
#include "session/background_task.hpp"
#include "session/services.hpp"
#include "build_settings.hpp"

namespace orvane {

inline constexpr std::string_view VERSION_UP_TO_DATE = "Version à jour";
// Names a keyword the command loop takes for the update command.
inline constexpr std::string_view UPDATE_AVAILABLE = "Mise à jour dispo, tapez 'maj'";

// The archive of this very version (as in the rights notice's tag): still at its first place
// while it is the latest one, moved to the second once a newer release is out.
inline constexpr std::string_view CURRENT_VERSION_PATH =
    "/site/assistantorvane/ressources/AssistantOrvaneWindows_v" ORVANE_VERSION ".zip";
inline constexpr std::string_view SUPERSEDED_VERSION_PATH =
    "/site/assistantorvane/ressources/version/linux/AssistantOrvaneWindows_v" ORVANE_VERSION ".zip";

// The server's base address and a path, without doubling the slash between them.
std::string server_address(std::string_view server, std::string_view path);

// What every request of one check shares.
struct HttpClient {
  std::function<asio::awaitable<HttpResult>(HttpRequest)> exchange{};
  std::chrono::milliseconds request_limit{0};  // for each request as a whole; zero means none
};

// HEAD first; only when that got no answer at all, a GET of the first byte. A 2xx answer (206
// included) means the address exists; any other answer means it does not.
[[nodiscard]] asio::awaitable<std::expected<bool, TransportFailure>> url_exists(HttpClient client, std::string url);

// VERSION_UP_TO_DATE, UPDATE_AVAILABLE or the empty text; failures count as "not found".
asio::awaitable<std::string> check_version(HttpClient client, std::string server);

// The check with its five-second limit per request, started on a worker thread at once.
BackgroundResult<std::string> start_version_check(const Services& services, std::string server);

}  // namespace orvane
