// What starting an application by name asks of the system: its fixed places, the program that
// opens application URIs, and the search of folder trees for an executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// How the launcher finds and starts programs. `fixed_places`: Discord, nine application URIs
// and a search of fixed folders, as on Windows. `desktop`: as a freedesktop.org desktop does, with
// its desktop entries and the executables on PATH before the fixed folders, and the nine special
// names opened by the desktop entries of their kind.
enum class LauncherStyle { fixed_places, desktop };
LauncherStyle launcher_style();

// The folders searched for an executable, in order. On POSIX systems the home folder completes
// the per-user entries (left out without one); on Windows the last one lies under the profile
// folder that the build names, else under the home folder.
std::vector<std::filesystem::path> launcher_search_roots(const std::optional<std::filesystem::path>& home);
// Where Discord is started from.
std::string launcher_discord_path();
// The program that is handed an application URI: "explorer" on Windows, "xdg-open" elsewhere.
std::string_view launcher_uri_opener();
// How executable file names end: ".exe" on Windows, nothing elsewhere.
std::string_view executable_extension();

// The name test of the search, with the lower-cased name computed once for a whole tree:
// a file matches when its lower-cased name equals the lower-cased application name followed by
// the extension, and its name as listed ends with the extension (so "STEAM.EXE" never matches).
// File names that are not valid UTF-8 are compared with U+FFFD in place of the bad bytes.
class ExecutableName {
 public:
  ExecutableName(std::string_view name, std::string_view extension);
  bool matches(std::string_view file_name) const;

 private:
  std::string target_;
  std::string extension_;
  bool target_is_ascii_ = true;
};

bool executable_name_matches(std::string_view file_name, std::string_view name, std::string_view extension);

// Depth-first through `folder` in the system's listing order, links followed, at most
// `depth_limit` folders down (0: `folder` alone); the full path of the first file that matches (and, outside Windows, is a regular file the user may execute),
// as the text the process starter takes. Folders that cannot be listed are skipped silently.
// A folder already entered is not entered again (it held no match the first time) and the
// search goes at most 64 folders below `folder` by default, so that link cycles end; on trees
// without cycles and less deep than that, neither changes the result.
// Ctrl+C ends the walk at the next folder (nothing found). On Windows a folder on a network or
// substituted drive is not searched at all.
inline constexpr int FIND_EXECUTABLE_DEPTH_LIMIT = 64;

std::optional<std::string> find_executable(const std::filesystem::path& folder, std::string_view name,
                                           std::string_view extension,
                                           int depth_limit = FIND_EXECUTABLE_DEPTH_LIMIT);

}  // namespace orvane
