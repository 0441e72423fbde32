// Where the history is kept, worked out before any session exists (for the help text).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// $XDG_STATE_HOME/orvane/historique when `state_variable` is an absolute path, else
// ~/.local/state/orvane/historique; nothing without a home folder.
std::optional<std::filesystem::path> history_file_path(const std::optional<std::string>& state_variable,
                                                       const std::optional<std::filesystem::path>& home);

}  // namespace orvane
