// The assistant's fixed small talk.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "session/services.hpp"

namespace orvane {

extern const std::array<std::string_view, 36> GREETING_PROMPTS;
extern const std::array<std::string_view, 15> FAREWELLS;
extern const std::array<std::string_view, 2> JOKE_TRIGGERS;
extern const std::array<std::string_view, 15> JOKE_ANSWERS;

// "Bonjour" from 6:00 to 17:59, "Bonsoir" otherwise.
std::string_view time_greeting(int hour);
bool is_joke_request(std::string_view line);
std::string_view choose(Services& services, std::span<const std::string_view> table);

}  // namespace orvane
