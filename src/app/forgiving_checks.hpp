// The forgiving mode's tests and branches for the command loop: the same features in the same
// order, each test also run on the line without accents and with the everyday phrasings, the
// cities read after "à" or "de", and the default city used when a request names none.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>

#include "session/session.hpp"

namespace orvane {

using TurnResult = std::expected<Turn, Failure>;

// An empty line: the prompt comes back without the search offer.
bool is_blank_line(const Session& session);
asio::awaitable<TurnResult> prompt_again(Session& session);

bool holds_forgiving_about(const Session& session);
bool holds_forgiving_launcher_mode(const Session& session);
// The update words as whole words, so that "météo à majorque" stays a weather request.
bool holds_forgiving_update(const Session& session);
bool holds_forgiving_forecast(const Session& session);
asio::awaitable<TurnResult> run_forgiving_forecast(Session& session);
bool holds_forgiving_current_weather(const Session& session);
asio::awaitable<TurnResult> run_forgiving_current_weather(Session& session);
bool holds_forgiving_launch(const Session& session);
asio::awaitable<TurnResult> run_forgiving_launch(Session& session);
bool holds_forgiving_joke(const Session& session);
bool holds_forgiving_help(const Session& session);
// Only a line that looks like arithmetic: "fait-il" and "es-tu" never reach the calculator.
bool holds_forgiving_calculation(const Session& session);

}  // namespace orvane
