// The executable name test, the same on every system.
#include "platform/launcher.hpp"

#include "base/ascii.hpp"
#include "unicode/text.hpp"

namespace orvane {

ExecutableName::ExecutableName(std::string_view name, std::string_view extension)
    : target_(to_lower(to_valid_utf8(name)) + std::string(extension)),
      extension_(extension),
      target_is_ascii_(is_ascii(target_)) {}

bool ExecutableName::matches(std::string_view file_name) const {
  if (!file_name.ends_with(extension_)) return false;
  // Most names are ASCII, and lower-casing ASCII keeps it ASCII and keeps its length: such a
  // name is decided here without the Unicode library, which the search calls for every file.
  if (is_ascii(file_name)) {
    return target_is_ascii_ && ascii_lower_equals(file_name, target_);
  }
  return to_lower(to_valid_utf8(file_name)) == target_;
}

bool executable_name_matches(std::string_view file_name, std::string_view name, std::string_view extension) {
  return ExecutableName(name, extension).matches(file_name);
}

}  // namespace orvane
