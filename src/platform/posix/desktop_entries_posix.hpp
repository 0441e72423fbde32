// The applications a freedesktop.org desktop offers: its desktop entry files, where they lie,
// how their Exec line becomes an argument vector, and finding one by name or by kind. The
// launcher reaches them through platform/desktop_applications.hpp.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The keys of a [Desktop Entry] group the launcher uses, string escapes undone (Exec keeps its
// quoting, which split_exec_line undoes).
struct DesktopEntry {
  std::string file_id{};  // "firefox.desktop"; "kde-konsole.desktop" for kde/konsole.desktop
  std::filesystem::path file{};
  std::string type{};
  std::string name{};
  std::string name_fr{};
  std::string generic_name_fr{};
  std::vector<std::string> keywords_fr{};
  std::vector<std::string> categories{};
  std::string exec{};
  std::string try_exec{};
  std::string icon{};
  std::string working_folder{};  // the Path key
  bool terminal = false;
  bool hidden = false;
  bool no_display = false;
};

// The [Desktop Entry] group of a file's text; nothing when the text has no such group.
std::optional<DesktopEntry> parse_desktop_entry(std::string_view text);

// What the field codes of an Exec line stand for.
struct ExecFields {
  std::string_view icon{};  // %i: "--icon" and this, or nothing when empty
  std::string_view name{};  // %c
  std::string_view file{};  // %k
};

// An Exec line (string escapes already undone) as an argument vector: arguments split on
// spaces, double-quoted arguments with \" \` \$ \\ escapes, %f %F %u %U dropped (no files are
// given), the deprecated %d %D %n %N %v %m dropped, %i %c %k expanded, %% a percent sign. An
// unknown field code, an open quote or an empty line is an error, with its French text.
[[nodiscard]]
std::expected<std::vector<std::string>, std::string> split_exec_line(std::string_view exec, const ExecFields& fields);
// The entry's command: its Exec line with its own icon, name and file.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> entry_command(const DesktopEntry& entry);

// Where desktop entries lie, most important first: $XDG_DATA_HOME (else ~/.local/share) then
// each folder of $XDG_DATA_DIRS (else /usr/local/share and /usr/share), each with
// "applications" appended. Relative folders are not valid there and are left out.
std::vector<std::filesystem::path> application_folders(const std::optional<std::string>& data_home,
                                                       const std::optional<std::string>& data_dirs,
                                                       const std::optional<std::filesystem::path>& home);
// The folders of a PATH value, in order. Empty and relative entries, which stand for wherever
// the assistant happens to be, are left out.
std::vector<std::filesystem::path> path_folders(std::string_view path_variable);

// Where a program named in an entry lies: an absolute path as it is, a bare name looked up in
// `path` as exec does; nothing when it is not there or not executable.
std::optional<std::filesystem::path> find_program(std::string_view program, std::span<const std::filesystem::path> path);

// A folder the entries were read from, and when it last changed as the reading began; nothing
// when it was not there.
struct FolderStamp {
  std::filesystem::path folder{};
  std::optional<std::filesystem::file_time_type> changed{};
};

// The entries of the folders, read once: for each file id the first file found wins, even a
// Hidden one (which so hides the others). Within a folder, entries come in file id order. When
// `stamps` is given, it gets every folder walked (those given and their subfolders), each
// stamped before its files were listed.
std::vector<DesktopEntry> read_desktop_entries(std::span<const std::filesystem::path> folders,
                                               std::vector<FolderStamp>* stamps = nullptr);
// Whether every folder is as it was stamped: an entry added, removed or renamed in one of them
// changes it. A stamp less than a second older than `read_at` is not trusted, since a file
// system's clock may not tell apart two changes that close.
bool folders_unchanged(std::span<const FolderStamp> stamps, std::filesystem::file_time_type read_at);

// Whether the entry can be started: an application, not Hidden, with an Exec line, and its
// TryExec program (when it names one) present and executable, looked up in `path` when relative.
bool is_launchable(const DesktopEntry& entry, std::span<const std::filesystem::path> path);

// The first launchable entry that answers to `name`, tried field by field over all entries:
// file id (without ".desktop"), Name[fr], Name, GenericName[fr], then Keywords[fr]; names are
// compared with accents removed and in lower case.
const DesktopEntry* find_entry_by_name(std::span<const DesktopEntry> entries, std::string_view name,
                                       std::span<const std::filesystem::path> path);
// The first launchable entry shown in menus whose Categories hold every one of `categories`.
const DesktopEntry* find_entry_by_categories(std::span<const DesktopEntry> entries,
                                             std::span<const std::string_view> categories,
                                             std::span<const std::filesystem::path> path);
// The launchable entry with this file id, if any.
const DesktopEntry* find_entry_by_id(std::span<const DesktopEntry> entries, std::string_view file_id,
                                     std::span<const std::filesystem::path> path);

}  // namespace orvane
