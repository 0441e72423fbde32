// The lines typed at the command prompt, kept for the line editor and, across runs, in a file of
// the user's own.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_editor.hpp"

namespace orvane {

struct Services;
struct Session;

// The lines themselves are the line editor's, limited to HISTORY_LIMIT: the session only knows
// where they are kept across runs, and which of its own lines the file does not hold yet.
struct CommandHistory {
  std::optional<std::filesystem::path> file{};  // nothing: the lines last as long as the run
  std::vector<std::string> unwritten{};
};

// $XDG_STATE_HOME/orvane/historique when that variable holds an absolute path, else
// ~/.local/state/orvane/historique; nothing without a home folder.
std::optional<std::filesystem::path> history_file_path(const Services& services);

// The last HISTORY_LIMIT non-empty lines of the file; nothing when it cannot be read.
std::vector<std::string> read_history_file(const std::filesystem::path& file);
// Adds `lines` after what the file holds now, each unless it repeats the line before it, and
// keeps the last HISTORY_LIMIT: other sessions may have added theirs since this one read it.
// Under a lock that every session takes, the file is read again and replaced in one step by
// one only its owner may read and write.
[[nodiscard]] std::expected<void, std::string> add_to_history_file(const std::filesystem::path& file,
                                                                  std::span<const std::string> lines);

// A line worth keeping: not blank, and without the weather key in any case.
bool may_remember(std::string_view line, std::string_view api_key);

// Hands the line editor the kept lines (when `across_runs`); nothing at all when lines are not
// read by the line editor.
void open_history(Session& session, bool across_runs);
// Hands the line typed at the command prompt to the editor, then adds it to the file at once
// (with any earlier line of this run that could not be written).
void remember_command_line(Session& session, std::string_view typed);

}  // namespace orvane
