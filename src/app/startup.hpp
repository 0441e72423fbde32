// The main task: startup, then the command loop.
#pragma once

#include <asio/awaitable.hpp>

#include <expected>
#include <string>
#include <vector>

#include "session/services.hpp"
#include "session/session.hpp"

namespace orvane {

void print_logo(Services& services);
void loading_animation(Services& services);

// The lines of the one-shot mode, and how they went.
struct OneShot {
  std::vector<std::string> lines{};
  bool all_succeeded = true;
};

// The session; or, given a one-shot run, the same configuration and messages about it without
// the show around the session (logo, animation, version check, greetings), then its lines.
[[nodiscard]]
asio::awaitable<std::expected<void, Failure>> run_main_task(Services& services, OneShot* one_shot = nullptr);

}  // namespace orvane
