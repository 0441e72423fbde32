// The reminders' file: what lasts beyond a session, shared by the sessions running at once.
// Every change is made under the file's lock on what the file holds then, so that no session
// ever loses another's reminders.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct Services;

struct Reminder {
  std::string id{};      // unique among reminders: what a session removes by
  std::int64_t due = 0;  // seconds since 1970-01-01 00:00 UTC
  std::string text{};    // as the user wrote it, without tabs or line breaks
};

// "rappels" beside the history file: $XDG_STATE_HOME/orvane/ when that variable holds an
// absolute path, else ~/.local/state/orvane/; nothing without a home folder.
std::optional<std::filesystem::path> reminder_file_path(const std::optional<std::string>& state_variable,
                                                        const std::optional<std::filesystem::path>& home);
// On Windows: "rappels" in the orvane folder of the local application data folder.
std::optional<std::filesystem::path> reminder_file_path(const Services& services);

// One line of the file: the identity, the due instant and the text, separated by tabs.
std::string reminder_line(const Reminder& reminder);
std::optional<Reminder> parse_reminder_line(std::string_view line);
// The text as it can be kept on one line of the file.
std::string one_line_text(std::string_view text);

// The reminders the file holds, in its order; a missing or unreadable file holds none, and a
// line that does not parse is passed over. Reads without the lock: for a look, not a change.
std::vector<Reminder> read_reminder_file(const std::filesystem::path& file);
// Why the file may be neither read nor replaced: something other than a regular file or a link
// (a FIFO, a folder, a device) is in its place. Nothing when the file is usable or absent.
std::optional<std::string> reminder_file_refusal(const std::filesystem::path& file);
// The same under the lock, so that a change another session is writing is not missed.
std::vector<Reminder> read_reminder_file_whole(const std::filesystem::path& file);

// Takes the lock, reads the file again, lets `change` edit the list and writes it back in one
// step when `change` says it changed something. Hands back the list as it is afterwards.
[[nodiscard]] std::expected<std::vector<Reminder>, std::string> change_reminder_file(
    const std::filesystem::path& file, const std::function<bool(std::vector<Reminder>&)>& change);

// Hands back the reminder's identity: the one given, or the next free one when another
// reminder of the file has it already.
[[nodiscard]] std::expected<std::string, std::string> add_reminder(const std::filesystem::path& file,
                                                                   Reminder reminder);
// The reminders that were still there to remove: one another session took first is not among them.
[[nodiscard]] std::expected<std::vector<Reminder>, std::string> remove_reminders(const std::filesystem::path& file,
                                                                                 std::span<const std::string> ids);
// Soonest first; reminders due at the same instant keep the order they were in.
void order_by_due(std::vector<Reminder>& reminders);

// Removes and hands back the reminders due at or before `now`, soonest first.
[[nodiscard]] std::expected<std::vector<Reminder>, std::string> take_reminders_due(const std::filesystem::path& file,
                                                                                   std::int64_t now);

}  // namespace orvane
