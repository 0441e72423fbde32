// Dropping a pending file and finding the ones left behind, the same on every system: only
// closing, holding and removing them differ.
#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/files.hpp"

namespace orvane {
namespace {

constexpr std::string_view PENDING_SUFFIX = ".part";
constexpr std::size_t TAG_DIGITS = 8;

// What every pending name for `destination` starts with: a dot, its name and a dot.
std::filesystem::path pending_prefix(const std::filesystem::path& destination) {
  std::filesystem::path prefix = ".";
  prefix += destination.filename();
  prefix += ".";
  return prefix;
}

// Compared in the system's own characters, so that no name has to be converted.
bool has_pending_form(const std::filesystem::path& name, const std::filesystem::path& prefix) {
  const auto& text = name.native();
  const auto& start = prefix.native();
  if (text.size() != start.size() + TAG_DIGITS + PENDING_SUFFIX.size() || !text.starts_with(start)) return false;
  const auto tag = text.substr(start.size(), TAG_DIGITS);
  const bool hexadecimal = std::all_of(tag.begin(), tag.end(), [](auto c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
  return hexadecimal && std::equal(PENDING_SUFFIX.begin(), PENDING_SUFFIX.end(), text.end() - PENDING_SUFFIX.size());
}

}  // namespace

std::filesystem::path pending_name(const std::filesystem::path& destination, std::uint32_t tag) {
  std::filesystem::path name = pending_prefix(destination);
  name += fmt::format("{:0{}x}{}", tag, TAG_DIGITS, PENDING_SUFFIX);  // ASCII, read alike by any code page
  return destination.parent_path() / name;
}

void remove_abandoned_pieces(const std::filesystem::path& destination) {
  std::error_code error;
  const std::filesystem::path folder = destination.has_parent_path() ? destination.parent_path() : ".";
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  const std::filesystem::path prefix = pending_prefix(destination);
  for (const auto& entry : entries) {
    if (!has_pending_form(entry.path().filename(), prefix)) continue;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    remove_unless_held(entry.path());
  }
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : handle(std::exchange(other.handle, -1)),
      path(std::exchange(other.path, {})),
      destination(std::move(other.destination)),
      committed(other.committed) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    close_and_remove(*this);
    handle = std::exchange(other.handle, -1);
    path = std::exchange(other.path, {});
    destination = std::move(other.destination);
    committed = other.committed;
  }
  return *this;
}

PendingFile::~PendingFile() { close_and_remove(*this); }

}  // namespace orvane
