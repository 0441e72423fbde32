// The command history: what the line editor recalls, and its file.
#include "session/history.hpp"
#include "session/history_place.hpp"

#include <deque>
#include <fstream>
#include <system_error>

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

std::vector<std::string> read_history_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::deque<std::string> kept;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    kept.push_back(to_valid_utf8(line));
    if (kept.size() > HISTORY_LIMIT) kept.pop_front();
  }
  return {kept.begin(), kept.end()};
}

std::expected<void, std::string> write_history_file(const std::filesystem::path& file,
                                                    std::span<const std::string> lines) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // Written beside the file and renamed over it: a crash halfway leaves the previous file whole.
  std::filesystem::path fresh = file;
  fresh += ".nouveau";
  std::filesystem::remove(fresh, error);
  if (auto created = create_owner_only_file(fresh); !created) return std::unexpected(created.error());
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (!out) {
      std::filesystem::remove(fresh, error);
      return std::unexpected(std::string("écriture impossible"));
    }
  }
  std::filesystem::rename(fresh, file, error);
  if (error) {
    std::filesystem::remove(fresh, error);
    return std::unexpected(error.message());
  }
  return {};
}

bool may_remember(std::string_view line, std::string_view api_key) {
  if (trim_white_space(line).empty()) return false;
  if (api_key.empty() || api_key == PLACEHOLDER_KEY) return true;
  return !contains(to_lower(line), to_lower(api_key));
}

void open_history(Session& session, bool across_runs) {
  const Services& services = session.services;
  if (!services.remember_line || !across_runs) return;
  session.history.file = history_file_path(services);
  if (!session.history.file) return;
  for (const std::string& line : read_history_file(*session.history.file)) {
    if (may_remember(line, session.settings.api_key)) services.remember_line(line);
  }
}

void remember_command_line(Session& session, std::string_view typed) {
  const Services& services = session.services;
  if (!services.remember_line) return;
  std::string line = trim_white_space(typed);
  if (!may_remember(line, session.settings.api_key)) return;
  services.remember_line(line);
  if (!session.history.file || !services.remembered_lines) return;
  // A history that cannot be written only costs the recall at the next start: the line the
  // user typed matters more than saying so.
  static_cast<void>(write_history_file(*session.history.file, services.remembered_lines()));
}

}  // namespace orvane
