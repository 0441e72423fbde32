// The process's environment variables.
#pragma once

#include <optional>
#include <string>

namespace orvane {

// The variable's value, nothing when it is not set. On Windows the value is converted from
// UTF-16; a broken one stays recognisably invalid UTF-8 rather than being repaired.
std::optional<std::string> environment_variable(const std::string& name);

}  // namespace orvane
