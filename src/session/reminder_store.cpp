// The reminders' file: one reminder a line, changed under a lock and replaced in one step.
#include "session/reminder_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include "platform/files.hpp"
#include "session/history_place.hpp"
#include "session/services.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

constexpr std::string_view FILE_NAME = "rappels";
constexpr std::string_view LOCK_SUFFIX = ".verrou";

bool is_identity(std::string_view text) {
  return !text.empty() && text.size() <= 32 &&
         std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::filesystem::path lock_path(const std::filesystem::path& file) {
  std::filesystem::path lock = file;
  lock += LOCK_SUFFIX;
  return lock;
}

// Without a file there is nothing to read or take out: the folder and the lock are only made for
// a session that adds a reminder.
bool is_absent(const std::filesystem::path& file) {
  std::error_code error;
  return !std::filesystem::exists(std::filesystem::symlink_status(file, error));
}

std::expected<void, std::string> write_reminder_file(const std::filesystem::path& file,
                                                     const std::vector<Reminder>& reminders) {
  // The pending file is new (never through a link) and renamed over the file, which replaces a
  // link there instead of writing where it points.
  auto pending = create_pending_file(file, FileAccess::owner_only);
  if (!pending) return std::unexpected(pending.error());
  std::string bytes;
  for (const Reminder& reminder : reminders) bytes += reminder_line(reminder) + '\n';
  if (auto appended = append_to_file(*pending, bytes); !appended) return appended;
  return commit_pending_file(*pending);
}

}  // namespace

std::optional<std::filesystem::path> reminder_file_path(const std::optional<std::string>& state_variable,
                                                        const std::optional<std::filesystem::path>& home) {
  const auto history = history_file_path(state_variable, home);
  if (!history) return std::nullopt;
  return history->parent_path() / FILE_NAME;
}

std::optional<std::filesystem::path> reminder_file_path(const Services& services) {
  if (services.local_data_folder) {
    if (const auto folder = services.local_data_folder()) return *folder / "orvane" / FILE_NAME;
  }
  return reminder_file_path(services.environment("XDG_STATE_HOME"), services.home_folder());
}

std::string one_line_text(std::string_view text) {
  std::string kept;
  for (const char c : text) kept += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  return trim_white_space(kept);
}

std::string reminder_line(const Reminder& reminder) {
  return reminder.id + '\t' + std::to_string(reminder.due) + '\t' + one_line_text(reminder.text);
}

std::optional<Reminder> parse_reminder_line(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  const std::size_t first_tab = line.find('\t');
  if (first_tab == std::string_view::npos) return std::nullopt;
  const std::size_t second_tab = line.find('\t', first_tab + 1);
  if (second_tab == std::string_view::npos) return std::nullopt;
  Reminder reminder;
  reminder.id = std::string(line.substr(0, first_tab));
  if (!is_identity(reminder.id)) return std::nullopt;
  const std::string_view due = line.substr(first_tab + 1, second_tab - first_tab - 1);
  const auto [end, error] = std::from_chars(due.data(), due.data() + due.size(), reminder.due);
  if (error != std::errc{} || end != due.data() + due.size() || due.empty()) return std::nullopt;
  reminder.text = one_line_text(to_valid_utf8(std::string(line.substr(second_tab + 1))));
  if (reminder.text.empty()) return std::nullopt;
  return reminder;
}

std::vector<Reminder> read_reminder_file(const std::filesystem::path& file) {
  std::error_code error;
  // A link in its place is no file of ours: it is replaced at the next change.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return {};
  const auto contents = read_regular_file(file);
  if (!contents) return {};
  std::vector<Reminder> reminders;
  std::string_view rest = *contents;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (auto reminder = parse_reminder_line(rest.substr(0, end))) reminders.push_back(std::move(*reminder));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return reminders;
}

std::optional<std::string> reminder_file_refusal(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return std::nullopt;
  const auto contents = read_regular_file(file);
  if (contents || contents.error().kind != FileReadFailureKind::not_regular) return std::nullopt;
  return display_path(file) + " : " + contents.error().text;
}

std::vector<Reminder> read_reminder_file_whole(const std::filesystem::path& file) {
  if (is_absent(file)) return {};
  auto reminders = change_reminder_file(file, [](std::vector<Reminder>&) { return false; });
  return reminders ? std::move(*reminders) : read_reminder_file(file);
}

std::expected<std::vector<Reminder>, std::string> change_reminder_file(
    const std::filesystem::path& file, const std::function<bool(std::vector<Reminder>&)>& change) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  auto lock = lock_file(lock_path(file));
  if (!lock) return std::unexpected(lock.error());
  // A FIFO, a folder or a device in its place is not ours to replace.
  if (auto refusal = reminder_file_refusal(file)) return std::unexpected(std::move(*refusal));
  std::vector<Reminder> reminders = read_reminder_file(file);
  if (!change(reminders)) return reminders;
  if (auto written = write_reminder_file(file, reminders); !written) return std::unexpected(written.error());
  return reminders;
}

std::expected<std::string, std::string> add_reminder(const std::filesystem::path& file, Reminder reminder) {
  reminder.text = one_line_text(reminder.text);
  auto changed = change_reminder_file(file, [&reminder](std::vector<Reminder>& reminders) {
    auto taken = [&reminders](const std::string& id) {
      return std::ranges::any_of(reminders, [&id](const Reminder& kept) { return kept.id == id; });
    };
    if (!is_identity(reminder.id) || taken(reminder.id)) {
      std::uint64_t value = 0;
      std::from_chars(reminder.id.data(), reminder.id.data() + reminder.id.size(), value, 16);
      do {
        reminder.id = fmt::format("{:016x}", ++value);
      } while (taken(reminder.id));
    }
    reminders.push_back(reminder);
    return true;
  });
  if (!changed) return std::unexpected(changed.error());
  return reminder.id;
}

std::expected<std::vector<Reminder>, std::string> remove_reminders(const std::filesystem::path& file,
                                                                   std::span<const std::string> ids) {
  std::vector<Reminder> removed;
  if (is_absent(file)) return removed;
  auto changed = change_reminder_file(file, [&](std::vector<Reminder>& reminders) {
    std::erase_if(reminders, [&](const Reminder& reminder) {
      if (std::ranges::find(ids, reminder.id) == ids.end()) return false;
      removed.push_back(reminder);
      return true;
    });
    return !removed.empty();
  });
  if (!changed) return std::unexpected(changed.error());
  return removed;
}

void order_by_due(std::vector<Reminder>& reminders) {
  // Not std::stable_sort: its temporary buffer is deprecated in this standard library, and the
  // position as a second key gives the same order.
  std::vector<std::pair<std::int64_t, std::size_t>> keys;
  keys.reserve(reminders.size());
  for (std::size_t index = 0; index < reminders.size(); ++index) keys.emplace_back(reminders[index].due, index);
  std::ranges::sort(keys);
  std::vector<Reminder> ordered;
  ordered.reserve(reminders.size());
  for (const auto& key : keys) ordered.push_back(std::move(reminders[key.second]));
  reminders = std::move(ordered);
}

std::expected<std::vector<Reminder>, std::string> take_reminders_due(const std::filesystem::path& file,
                                                                     std::int64_t now) {
  std::vector<Reminder> due;
  if (is_absent(file)) return due;
  auto changed = change_reminder_file(file, [&](std::vector<Reminder>& reminders) {
    std::erase_if(reminders, [&](const Reminder& reminder) {
      if (reminder.due > now) return false;
      due.push_back(reminder);
      return true;
    });
    return !due.empty();
  });
  if (!changed) return std::unexpected(changed.error());
  order_by_due(due);
  return due;
}

}  // namespace orvane
