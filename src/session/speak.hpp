// Spoken replies: queued behind whatever is playing, never waited for.
#pragma once

#include <string_view>

#include "session/session.hpp"

namespace orvane {

// Does nothing when voice help is off. When the voice fails, says so once and goes on silent.
void speak(Session& session, std::string_view text);
void set_speaking_rate(Session& session, double rate);

}  // namespace orvane
