// The main task: startup, then the command loop.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>

#include "session/services.hpp"
#include "session/session.hpp"

namespace orvane {

void print_logo(Services& services);
void loading_animation(Services& services);

asio::awaitable<std::expected<void, Failure>> run_main_task(Services& services);

}  // namespace orvane
