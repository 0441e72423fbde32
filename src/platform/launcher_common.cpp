// The executable name test, the same on every system.
#include "platform/launcher.hpp"

#include "unicode/text.hpp"

namespace orvane {
namespace {

bool is_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

ExecutableName::ExecutableName(std::string_view name, std::string_view extension)
    : target_(to_lower(to_valid_utf8(name)) + std::string(extension)),
      extension_(extension),
      target_is_ascii_(is_ascii(target_)) {}

bool ExecutableName::matches(std::string_view file_name) const {
  if (!file_name.ends_with(extension_)) return false;
  // Most names are ASCII, and lower-casing ASCII keeps it ASCII and keeps its length: such a
  // name is decided here without the Unicode library, which the search calls for every file.
  if (is_ascii(file_name)) {
    if (!target_is_ascii_ || file_name.size() != target_.size()) return false;
    for (std::size_t i = 0; i < file_name.size(); ++i)
      if (ascii_lower(file_name[i]) != target_[i]) return false;
    return true;
  }
  return to_lower(to_valid_utf8(file_name)) == target_;
}

bool executable_name_matches(std::string_view file_name, std::string_view name, std::string_view extension) {
  return ExecutableName(name, extension).matches(file_name);
}

}  // namespace orvane
