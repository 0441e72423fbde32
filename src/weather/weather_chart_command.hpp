// "graphique météo Lyon": the coming days' temperature as a chart in the terminal, or, "… dans
// le navigateur", as a page written to the cache folder and opened in the browser.
#pragma once

#include <asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "session/command_row.hpp"
#include "session/session.hpp"

namespace orvane {

struct ChartRequest {
  std::string city{};  // as typed, lower-cased; empty when the line names none
  bool in_browser = false;
};

// What the line asks, when it asks for a weather chart: "graphique météo Lyon", "courbe des
// températures à Lyon", "tendance météo à Lyon", "ouvre le graphique météo de Lyon", "graphique
// météo Lyon dans le navigateur". The forgiving mode also takes "montre-moi …", "affiche …".
std::optional<ChartRequest> read_chart_request(std::string_view lowered_line, bool forgiving);

// The page's file: "graphique-meteo-<city>.html" in $XDG_CACHE_HOME/orvane (an absolute one),
// else ~/.cache/orvane; on Windows in orvane\cache of the local application data folder.
std::optional<std::filesystem::path> chart_page_path(const Services& services, std::string_view city);

bool is_chart_command(const Session& session);
bool holds_forgiving_chart(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> run_chart_command(Session& session);

// The chart of a city's coming days, in the terminal or in the browser.
asio::awaitable<void> show_chart(Session& session, std::string city, bool in_browser);

inline constexpr CommandRow WEATHER_CHART_ROW{is_chart_command, run_chart_command, holds_forgiving_chart};

}  // namespace orvane
