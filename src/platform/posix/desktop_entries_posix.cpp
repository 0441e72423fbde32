// Desktop entry files as the freedesktop.org Desktop Entry and Base Directory rules read them.
#include "platform/posix/desktop_entries_posix.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <system_error>

#include "base/ascii.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ENTRY_GROUP = "[Desktop Entry]";
constexpr std::string_view ENTRY_SUFFIX = ".desktop";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The escapes of string values: \s \n \t \r \\, and \; inside lists. Others stay as written,
// for the Exec line's own quoting rules to read.
std::string unescape(std::string_view value, bool in_list) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (const char next = value[i + 1]) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      case ';':
        if (!in_list) text += '\\';
        text += ';';
        break;
      default: text += '\\'; text += next;
    }
    ++i;
  }
  return text;
}

std::vector<std::string> split_list(std::string_view value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] == '\\') {
      ++i;
      continue;
    }
    if (i == value.size() || value[i] == ';') {
      std::string item = unescape(value.substr(start, i - start), true);
      if (!item.empty()) items.push_back(std::move(item));
      start = i + 1;
    }
  }
  return items;
}

// normalize_text, without the Unicode library for plain ASCII names (most of them), since a
// search may compare thousands of names.
std::string normalized(std::string_view text) {
  if (!is_ascii(text)) return normalize_text(text);
  std::string result;
  result.reserve(text.size());
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      space = !result.empty();
      continue;
    }
    if (space) result += ' ';
    space = false;
    result += ascii_lower(c);
  }
  return result;
}

// Whether `text` may normalise to `wanted` (itself normalised): its ASCII characters other than
// white space come out of normalisation as they are, lower-cased, so they must appear in that
// order in `wanted`. Most names that differ are told apart here, without the Unicode library.
bool may_normalize_to(std::string_view text, std::string_view wanted) {
  std::size_t at = 0;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r')) continue;
    const char lower = ascii_lower(c);
    while (at < wanted.size() && wanted[at] != lower) ++at;
    if (at == wanted.size()) return false;
    ++at;
  }
  return true;
}

bool is_executable_file(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (error || !fs::is_regular_file(status)) return false;
  using fs::perms;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// Reads into a buffer kept from file to file: thousands of small files are read per search.
bool read_whole(const fs::path& file, std::string& text) {
  std::FILE* stream = std::fopen(file.string().c_str(), "rb");
  if (stream == nullptr) return false;
  text.clear();
  char buffer[8192];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, read);
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  return !failed;
}

bool lists_category(const DesktopEntry& entry, std::string_view category) {
  return std::ranges::find(entry.categories, category) != entry.categories.end();
}

// Field codes that stand for files or addresses (none are given) or that are deprecated.
constexpr std::string_view DROPPED_FIELD_CODES = "fFuUdDnNvm";

// One argument of an Exec line as it is being read.
struct ExecArgument {
  std::string text{};
  bool started = false;     // something of it was read, if only a field code
  bool quoted = false;      // a quoted piece was part of it
  bool only_codes = true;   // nothing but field codes so far
  bool icon = false;        // a %i was part of it
};

void finish_argument(ExecArgument& argument, const ExecFields& fields, std::vector<std::string>& arguments) {
  if (!argument.started) return;
  const bool stands_alone = argument.only_codes && !argument.quoted;
  if (stands_alone && argument.icon && argument.text.empty()) {
    if (!fields.icon.empty()) {
      arguments.emplace_back("--icon");
      arguments.emplace_back(fields.icon);
    }
  } else if (!(stands_alone && argument.text.empty())) {
    arguments.push_back(std::move(argument.text));
  }
  argument = ExecArgument{};
}

}  // namespace

std::optional<DesktopEntry> parse_desktop_entry(std::string_view text) {
  DesktopEntry entry;
  bool in_group = false;
  bool found = false;
  // A key given twice is not valid; the first one stands. One bit per key the launcher reads.
  std::uint32_t seen = 0;
  const auto first_time = [&seen](int key) {
    const std::uint32_t bit = 1U << key;
    const bool first = (seen & bit) == 0;
    seen |= bit;
    return first;
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trim_blanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Only the first group can be the entry's; later groups are actions and extensions.
      if (found) break;
      in_group = line == ENTRY_GROUP;
      found = in_group;
      continue;
    }
    if (!in_group) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trim_blanks(line.substr(0, equals));
    const std::string_view value = trim_blanks(line.substr(equals + 1));

    if (key == "Type") {
      if (first_time(0)) entry.type = unescape(value, false);
    } else if (key == "Name") {
      if (first_time(1)) entry.name = unescape(value, false);
    } else if (key == "Name[fr]") {
      if (first_time(2)) entry.name_fr = unescape(value, false);
    } else if (key == "GenericName[fr]") {
      if (first_time(3)) entry.generic_name_fr = unescape(value, false);
    } else if (key == "Keywords[fr]") {
      if (first_time(4)) entry.keywords_fr = split_list(value);
    } else if (key == "Categories") {
      if (first_time(5)) entry.categories = split_list(value);
    } else if (key == "Exec") {
      if (first_time(6)) entry.exec = unescape(value, false);
    } else if (key == "TryExec") {
      if (first_time(7)) entry.try_exec = unescape(value, false);
    } else if (key == "Icon") {
      if (first_time(8)) entry.icon = unescape(value, false);
    } else if (key == "Path") {
      if (first_time(9)) entry.working_folder = unescape(value, false);
    } else if (key == "Terminal") {
      if (first_time(10)) entry.terminal = value == "true";
    } else if (key == "Hidden") {
      if (first_time(11)) entry.hidden = value == "true";
    } else if (key == "NoDisplay") {
      if (first_time(12)) entry.no_display = value == "true";
    }
  }
  if (!found) return std::nullopt;
  return entry;
}

std::expected<std::vector<std::string>, std::string> split_exec_line(std::string_view exec, const ExecFields& fields) {
  std::vector<std::string> arguments;
  ExecArgument argument;
  bool in_quotes = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (!in_quotes && (c == ' ' || c == '\t' || c == '\n')) {
      finish_argument(argument, fields, arguments);
      continue;
    }
    argument.started = true;
    if (c == '"') {
      in_quotes = !in_quotes;
      argument.quoted = true;
      continue;
    }
    if (in_quotes && c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
      argument.text += exec[++i];
      argument.only_codes = false;
      continue;
    }
    if (c != '%') {
      argument.text += c;
      argument.only_codes = false;
      continue;
    }
    if (i + 1 == exec.size()) return std::unexpected(std::string("ligne Exec invalide (« % » seul à la fin)"));
    const char code = exec[++i];
    if (code == '%') {
      argument.text += '%';
      argument.only_codes = false;
    } else if (code == 'c') {
      argument.text += fields.name;
    } else if (code == 'k') {
      argument.text += fields.file;
    } else if (code == 'i') {
      argument.icon = true;
    } else if (DROPPED_FIELD_CODES.find(code) == std::string_view::npos) {
      return std::unexpected("ligne Exec invalide (code de champ inconnu « %" + std::string(1, code) + " »)");
    }
  }
  if (in_quotes) return std::unexpected(std::string("ligne Exec invalide (guillemet non fermé)"));
  finish_argument(argument, fields, arguments);
  if (arguments.empty()) return std::unexpected(std::string("ligne Exec vide"));
  return arguments;
}

std::expected<std::vector<std::string>, std::string> entry_command(const DesktopEntry& entry) {
  const std::string file = entry.file.string();
  return split_exec_line(entry.exec, ExecFields{.icon = entry.icon,
                                                .name = entry.name_fr.empty() ? entry.name : entry.name_fr,
                                                .file = file});
}

std::vector<fs::path> application_folders(const std::optional<std::string>& data_home,
                                          const std::optional<std::string>& data_dirs,
                                          const std::optional<fs::path>& home) {
  std::vector<fs::path> folders;
  if (data_home && fs::path(*data_home).is_absolute()) {
    folders.push_back(fs::path(*data_home) / "applications");
  } else if (home && !home->empty()) {
    folders.push_back(*home / ".local" / "share" / "applications");
  }
  std::vector<fs::path> dirs = path_folders(data_dirs.value_or(""));
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  for (const fs::path& dir : dirs) folders.push_back(dir / "applications");
  return folders;
}

std::vector<fs::path> path_folders(std::string_view path_variable) {
  std::vector<fs::path> folders;
  while (true) {
    const std::size_t colon = path_variable.find(':');
    const fs::path folder(path_variable.substr(0, colon));
    if (folder.is_absolute()) folders.push_back(folder);
    if (colon == std::string_view::npos) break;
    path_variable.remove_prefix(colon + 1);
  }
  return folders;
}

std::optional<fs::path> find_program(std::string_view program, std::span<const fs::path> path) {
  const fs::path file(program);
  if (file.is_absolute()) return is_executable_file(file) ? std::optional<fs::path>(file) : std::nullopt;
  if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
  for (const fs::path& folder : path)
    if (is_executable_file(folder / file)) return folder / file;
  return std::nullopt;
}

std::vector<DesktopEntry> read_desktop_entries(std::span<const fs::path> folders, std::vector<FolderStamp>* stamps) {
  std::vector<DesktopEntry> entries;
  std::set<std::string, std::less<>> taken;
  std::string text;
  const auto stamp = [stamps](const fs::path& folder) {
    if (stamps == nullptr) return;
    std::error_code error;
    const auto changed = fs::last_write_time(folder, error);
    stamps->push_back(FolderStamp{folder, error ? std::nullopt : std::optional(changed)});
  };
  for (const fs::path& folder : folders) {
    stamp(folder);
    std::vector<std::pair<std::string, fs::path>> files;
    const std::string folder_text = folder.string();
    const std::size_t folder_length = folder_text.size() + (folder_text.ends_with('/') ? 0 : 1);
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
      const std::string file = walk->path().string();
      // The walk enters a subfolder (never a link to one) after this, once it is stamped.
      if (!file.ends_with(ENTRY_SUFFIX)) {
        if (walk->is_directory(error) && !walk->is_symlink(error)) stamp(walk->path());
        error.clear();
        continue;
      }
      if (!walk->is_regular_file(error)) continue;
      // The path below the folder, with its separators turned into dashes.
      std::string id = file.substr(std::min(folder_length, file.size()));
      std::ranges::replace(id, '/', '-');
      files.emplace_back(std::move(id), walk->path());
    }
    std::ranges::sort(files);
    for (auto& [id, file] : files) {
      if (!taken.insert(id).second) continue;
      if (!read_whole(file, text)) continue;
      auto entry = parse_desktop_entry(text);
      if (!entry) continue;
      entry->file_id = std::move(id);
      entry->file = std::move(file);
      entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

bool folders_unchanged(std::span<const FolderStamp> stamps, fs::file_time_type read_at) {
  return std::ranges::all_of(stamps, [read_at](const FolderStamp& stamp) {
    std::error_code error;
    const auto changed = fs::last_write_time(stamp.folder, error);
    if (error || !stamp.changed) return error && !stamp.changed;
    return changed == *stamp.changed && *stamp.changed + std::chrono::seconds(1) < read_at;
  });
}

bool is_launchable(const DesktopEntry& entry, std::span<const fs::path> path) {
  if (entry.type != "Application" || entry.hidden || entry.exec.empty()) return false;
  return entry.try_exec.empty() || find_program(entry.try_exec, path).has_value();
}

const DesktopEntry* find_entry_by_name(std::span<const DesktopEntry> entries, std::string_view name,
                                       std::span<const fs::path> path) {
  const std::string wanted = normalized(name);
  if (wanted.empty()) return nullptr;
  const auto first = [&](auto answers) -> const DesktopEntry* {
    for (const DesktopEntry& entry : entries)
      if (answers(entry) && is_launchable(entry, path)) return &entry;
    return nullptr;
  };
  const auto same = [&](std::string_view text) {
    return !text.empty() && may_normalize_to(text, wanted) && normalized(text) == wanted;
  };
  const DesktopEntry* found = first([&](const DesktopEntry& entry) {
    std::string_view id = entry.file_id;
    return id.ends_with(ENTRY_SUFFIX) && same(id.substr(0, id.size() - ENTRY_SUFFIX.size()));
  });
  if (found == nullptr) found = first([&](const DesktopEntry& entry) { return same(entry.name_fr); });
  if (found == nullptr) found = first([&](const DesktopEntry& entry) { return same(entry.name); });
  if (found == nullptr) found = first([&](const DesktopEntry& entry) { return same(entry.generic_name_fr); });
  if (found == nullptr)
    found = first([&](const DesktopEntry& entry) { return std::ranges::any_of(entry.keywords_fr, same); });
  return found;
}

const DesktopEntry* find_entry_by_categories(std::span<const DesktopEntry> entries,
                                             std::span<const std::string_view> categories,
                                             std::span<const fs::path> path) {
  for (const DesktopEntry& entry : entries) {
    if (entry.no_display) continue;
    if (std::ranges::all_of(categories, [&](std::string_view category) { return lists_category(entry, category); }) &&
        is_launchable(entry, path))
      return &entry;
  }
  return nullptr;
}

const DesktopEntry* find_entry_by_id(std::span<const DesktopEntry> entries, std::string_view file_id,
                                     std::span<const fs::path> path) {
  for (const DesktopEntry& entry : entries)
    if (entry.file_id == file_id) return is_launchable(entry, path) ? &entry : nullptr;
  return nullptr;
}

}  // namespace orvane
