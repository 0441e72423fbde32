// Environment variables on POSIX: the bytes as they are.
#include <cstdlib>

#include "platform/environment.hpp"

namespace orvane {

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace orvane
