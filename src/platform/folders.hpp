// Where the user's files live.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// $HOME, else the password database.
std::optional<std::filesystem::path> system_home_folder();
// The XDG Downloads folder when the user has one.
std::optional<std::filesystem::path> system_downloads_folder();

// Creates (or empties) a file that only its owner may read and write, for files that hold
// secrets; the error is the system's description.
std::expected<void, std::string> create_owner_only_file(const std::filesystem::path& file);

}  // namespace orvane
