// The command history: what the line editor recalls, and its file.
#include "session/history.hpp"
#include "session/history_place.hpp"

#include <deque>
#include <system_error>

#include "base/try.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "session/session.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// The placeholder of the default configuration is no secret, and matching it would keep out
// every line with a run of zeros.
constexpr std::string_view PLACEHOLDER_KEY = "000000000000000";

}  // namespace

std::optional<std::filesystem::path> history_file_path(const Services& services) {
  return history_file_path(services.environment("XDG_STATE_HOME"), services.home_folder());
}

std::optional<std::filesystem::path> history_file_path(const std::optional<std::string>& state_variable,
                                                       const std::optional<std::filesystem::path>& home) {
  std::filesystem::path state;
  if (state_variable && !state_variable->empty()) state = path_from_utf8(*state_variable);
  // The XDG rules ignore a relative path: it would depend on the folder the program started in.
  if (!state.is_absolute()) {
    if (!home) return std::nullopt;
    state = *home / ".local" / "state";
  }
  return state / "orvane" / "historique";
}

namespace {

std::vector<std::string> history_lines(std::string_view contents) {
  std::deque<std::string> kept;
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    kept.push_back(to_valid_utf8(line));
    if (kept.size() > HISTORY_LIMIT) kept.pop_front();
  }
  return {kept.begin(), kept.end()};
}

}  // namespace

std::vector<std::string> read_history_file(const std::filesystem::path& file) {
  const auto contents = read_regular_file(file);
  return contents ? history_lines(*contents) : std::vector<std::string>{};
}

std::expected<void, std::string> add_to_history_file(const std::filesystem::path& file,
                                                     std::span<const std::string> lines) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path lock_name = file;
  lock_name += ".verrou";
  TRY_LET(lock, lock_file(lock_name));

  std::vector<std::string> kept = read_history_file(file);
  for (const std::string& line : lines) {
    if (kept.empty() || kept.back() != line) kept.push_back(line);
  }
  const std::size_t dropped = kept.size() > HISTORY_LIMIT ? kept.size() - HISTORY_LIMIT : 0;
  std::string text;
  for (auto line = kept.begin() + static_cast<std::ptrdiff_t>(dropped); line != kept.end(); ++line) {
    text += *line;
    text += '\n';
  }
  // Written beside the file and renamed over it: a crash halfway leaves the previous file whole,
  // and a link in its place is replaced, never written through.
  TRY_LET(fresh, create_pending_file(file, FileAccess::owner_only));
  TRY(append_to_file(fresh, text));
  return commit_pending_file(fresh);
}

bool may_remember(std::string_view line, std::string_view api_key) {
  if (trim_white_space(line).empty()) return false;
  if (api_key.empty() || api_key == PLACEHOLDER_KEY) return true;
  return !contains(to_lower(line), to_lower(api_key));
}

void open_history(Session& session, bool across_runs) {
  const Services& services = session.services;
  if (!services.remember_line || !across_runs) return;
  const auto file = history_file_path(services);
  if (!file) return;
  const auto contents = read_regular_file(*file);
  // A FIFO, a folder or a device in the file's place is nothing we may write over: the lines
  // then last as long as the run, silently, like those of any other history we cannot use.
  if (!contents && contents.error().kind == FileReadFailureKind::not_regular) return;
  session.history.file = file;
  if (!contents) return;
  for (const std::string& line : history_lines(*contents)) {
    if (may_remember(line, session.settings.api_key)) services.remember_line(line);
  }
}

void remember_command_line(Session& session, std::string_view typed) {
  const Services& services = session.services;
  if (!services.remember_line) return;
  std::string line = trim_white_space(typed);
  if (!may_remember(line, session.settings.api_key)) return;
  services.remember_line(line);
  if (!session.history.file) return;
  std::vector<std::string>& unwritten = session.history.unwritten;
  unwritten.push_back(std::move(line));
  if (unwritten.size() > HISTORY_LIMIT) unwritten.erase(unwritten.begin());
  // A history that cannot be written only costs the recall at the next start: the line the
  // user typed matters more than saying so. The next line tries again with this one.
  if (add_to_history_file(*session.history.file, unwritten)) unwritten.clear();
}

}  // namespace orvane
