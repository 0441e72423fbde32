// The desktop's list of the user's folders (~/.config/user-dirs.dirs) on POSIX.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvane {

// The Downloads folder the file names, read as its format defines: XDG_DOWNLOAD_DIR="$HOME/..."
// or XDG_DOWNLOAD_DIR="/...", with \", \\ and \$ standing for the character after the backslash.
// The last such line counts; nothing when none is usable.
std::optional<std::filesystem::path> downloads_from_user_dirs(std::string_view contents,
                                                              const std::filesystem::path& home);

}  // namespace orvane
