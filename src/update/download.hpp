// The update command: the release archive saved into the user's Downloads folder.
#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

inline constexpr std::string_view ARCHIVE_NAME = "AssistantOrvaneWindows.zip";
inline constexpr std::string_view DOWNLOAD_PATH = "/site/assistantorvane/ressources/AssistantOrvaneWindows.zip";

// A stuck download must end some day, but a slow line must not be cut: the limits bound the
// connection and the silence, never the transfer as a whole.
struct DownloadLimits {
  std::chrono::milliseconds connect{std::chrono::seconds(30)};
  long low_speed_bytes = 1024;                 // per second...
  std::chrono::seconds low_speed_time{60};     // ...sustained this long, or the download fails
};

// True when the (lower-cased) line contains one of the update keywords.
bool is_update_request(std::string_view text);

// The Downloads folder, else the home folder, else the current folder, else "."; then the
// archive's name.
std::filesystem::path update_download_path(const Services& services);

// Streams the body into a file beside `destination` and puts it in place only once it is
// complete and on disk: a failure leaves no partial file and keeps an older archive as it was.
// The error is a French message or the client's or the system's description.
[[nodiscard]]
asio::awaitable<std::expected<void, std::string>> download_update(const Services& services, std::string url,
                                                                  std::filesystem::path destination,
                                                                  DownloadLimits limits);

// Says what it does, downloads and says how it went; never fails.
asio::awaitable<void> run_update_command(Session& session);

// The command loop's check and branch.
bool holds_update_request(const Session& session);
// The same keywords as whole words, so that "météo à majorque" stays a weather request; never
// in a negation or a question.
bool holds_forgiving_update(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> update_turn(Session& session);

inline constexpr CommandRow UPDATE_ROW{holds_update_request, update_turn, holds_forgiving_update};

}  // namespace orvane
