// The launcher's fixed places on POSIX systems: the usual program folders, Discord where the
// build says, application URIs through the desktop's opener, executables without extension.
#include <array>

#include "platform/launcher.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

// Whether a root's path is taken as written or joined onto the home folder.
enum class Under { file_system_root, home };

struct SearchRoot {
  Under under = Under::file_system_root;
  std::string_view path{};
};

// The returned list keeps this order; the home entries are dropped when no home folder is given.
constexpr std::array SEARCH_ROOTS{
    SearchRoot{Under::file_system_root, "/usr/local/bin"},
    SearchRoot{Under::file_system_root, "/usr/bin"},
    SearchRoot{Under::file_system_root, "/bin"},
    SearchRoot{Under::file_system_root, "/usr/local/games"},
    SearchRoot{Under::file_system_root, "/usr/games"},
    SearchRoot{Under::file_system_root, "/snap/bin"},
    SearchRoot{Under::file_system_root, "/var/lib/flatpak/exports/bin"},
    SearchRoot{Under::home, ".local/share/flatpak/exports/bin"},
    SearchRoot{Under::home, ".local/bin"},
    SearchRoot{Under::file_system_root, "/opt"},
};

}  // namespace

// With no home, or an empty one, the two home-based entries are left out, so 8 of the 10 roots
// remain.
std::vector<std::filesystem::path> launcher_search_roots(const std::optional<std::filesystem::path>& home) {
  std::vector<std::filesystem::path> roots;
  for (const SearchRoot& root : SEARCH_ROOTS) {
    if (root.under == Under::file_system_root) {
      roots.emplace_back(root.path);
    } else if (home && !home->empty()) {
      roots.push_back(*home / root.path);
    }
  }
  return roots;
}

// The path comes from the build settings, not from a search.
std::string launcher_discord_path() { return ORVANE_DISCORD_PATH; }

LauncherStyle launcher_style() { return LauncherStyle::desktop; }

std::string_view launcher_uri_opener() { return "xdg-open"; }

// POSIX executables carry no extension, so the extension is empty.
std::string_view executable_extension() { return ""; }

}  // namespace orvane
