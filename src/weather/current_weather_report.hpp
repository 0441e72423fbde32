// The current weather of one city, printed in seven blocks and spoken when voice help is on.
#pragma once

#include <asio/awaitable.hpp>

#include <filesystem>
#include <string>
#include <string_view>

#include "session/session.hpp"
#include "weather/weather_client.hpp"

namespace orvane {

// Always ends normally: every failure is shown as a message.
asio::awaitable<void> show_current_weather(Session& session, std::string city);

// The block this report shows for a failure, framed with the assistant's name; the forecast
// reports show the same blocks for failures other than a status.
void show_weather_failure(Session& session, const WeatherFailure& failure, std::string_view city);

// What to do about a key the service refused: the `apikey` line of the configuration file, and
// that file's path.
std::string key_refused_advice(const Session& session);

// That the keyless service needs only one line of the configuration file, and which file.
std::string keyless_service_hint(const std::filesystem::path& config_path);
// The hint as one grey line.
void show_keyless_hint(const Session& session);

}  // namespace orvane
