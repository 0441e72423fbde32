// One-shot mode: the lines given on the command line, each run as if typed, then the end.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <string>
#include <vector>

#include "session/session.hpp"

namespace orvane {

// Runs each line through the command loop's checks, in order; a quit word stops there. A
// question that meets the end of input counts as declined and the next line runs. True when
// every line's feature did what it was asked. The lines are the coroutine's own: nothing of the
// caller's frame has to outlive a suspension.
[[nodiscard]]
asio::awaitable<std::expected<bool, Failure>> run_lines(Session& session, std::vector<std::string> lines);

}  // namespace orvane
