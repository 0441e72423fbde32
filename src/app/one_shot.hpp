// One-shot mode: the lines given on the command line, each run as if typed, then the end.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <span>
#include <string>

#include "session/session.hpp"

namespace orvane {

// Runs each line through the command loop's checks, in order; a quit word stops there. A
// question that meets the end of input counts as declined and the next line runs. True when
// every line's feature did what it was asked.
[[nodiscard]]
asio::awaitable<std::expected<bool, Failure>> run_lines(Session& session, std::span<const std::string> lines);

}  // namespace orvane
