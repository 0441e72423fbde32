// The launcher's sources on a desktop of 2,000 desktop entries: reading and matching the
// entries (a miss, the worst case: every name of every entry compared), a French name, a kind
// by its categories; the PATH folders; the search roots; and the whole search for a name found
// nowhere. Each source's benchmark also searches one name held by all three and shows, as its
// label, what that source found.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

#include "platform/launcher.hpp"
#include "platform/posix/desktop_entries_posix.hpp"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, std::string_view text, bool executable = false) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
  if (executable) fs::permissions(file, fs::perms::owner_all);
}

// 2,000 entries: 200 in the user's folder (50 of them hiding a system copy), 1,500 then 300 in
// two system folders, some in subfolders; names, French names and keywords like real ones, a
// third of them with accents. Three PATH folders of 400 programs, a search root of 40 folders
// of 50 files. One name, "outil-commun", is in all three sources.
struct Desktop {
  Desktop() {
    root = fs::temp_directory_path() / fmt::format("orvane-bench-bureau-{}", ::getpid());
    const std::array<fs::path, 3> data{root / "maison", root / "systeme", root / "local"};
    const std::array<int, 3> counts{200, 1500, 300};
    int number = 0;
    for (std::size_t d = 0; d < data.size(); ++d) {
      for (int i = 0; i < counts[d]; ++i, ++number) {
        // The user's first 50 entries take the ids of system ones.
        const int id = d == 0 && i < 50 ? 200 + i : number;
        const fs::path file = data[d] / "applications" / (id % 7 == 0 ? fmt::format("org/exemple/app{}.desktop", id)
                                                                      : fmt::format("org.exemple.App{}.desktop", id));
        write(file, fmt::format("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Application {0}\n"
                                "Name[de]=Anwendung {0}\nName[fr]={1} {0}\nGenericName=Tool {0}\n"
                                "GenericName[fr]=Outil numéro {0}\nComment=Does things\nComment[fr]=Fait des choses\n"
                                "Keywords[fr]=mot{0};clé{0};exemple;\nIcon=app{0}\nExec=app{0} %U\n"
                                "Terminal=false\nCategories=GTK;Utility;{2}\nMimeType=text/plain;\n",
                                id, id % 3 == 0 ? "Éditeur élégant" : "Application", id == 1700 ? "Calculator;" : ""));
      }
    }
    write(data[1] / "applications" / "outil-commun.desktop",
          "[Desktop Entry]\nType=Application\nName=Outil commun\nExec=outil-commun\n");
    for (int p = 0; p < 3; ++p) {
      const fs::path folder = root / fmt::format("bin{}", p);
      path.push_back(folder);
      for (int i = 0; i < 400; ++i) write(folder / fmt::format("programme-{}-{}", p, i), "#!/bin/sh\n", true);
    }
    write(path[2] / "outil-commun", "#!/bin/sh\n", true);
    search_root = root / "racine";
    for (int f = 0; f < 40; ++f)
      for (int i = 0; i < 50; ++i) write(search_root / fmt::format("d{}", f) / fmt::format("f{}", i), "", true);
    write(search_root / "d39" / "outils" / "outil-commun", "#!/bin/sh\n", true);
    folders = orvane::application_folders((data[0]).string(), (data[1]).string() + ":" + (data[2]).string(), std::nullopt);
  }
  ~Desktop() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  fs::path root;
  std::vector<fs::path> folders;
  std::vector<fs::path> path;
  fs::path search_root;
};

Desktop& desktop() {
  static Desktop made;
  return made;
}

std::string shown(const orvane::DesktopEntry* entry) { return entry != nullptr ? entry->file.string() : "rien"; }

void desktop_entries_miss(benchmark::State& state) {
  const Desktop& d = desktop();
  std::size_t read = 0;
  for (auto _ : state) {
    const auto entries = orvane::read_desktop_entries(d.folders);
    read = entries.size();
    benchmark::DoNotOptimize(orvane::find_entry_by_name(entries, "application absente", d.path));
  }
  state.counters["entries"] = static_cast<double>(read);
  state.SetLabel("outil-commun: " + shown(orvane::find_entry_by_name(orvane::read_desktop_entries(d.folders),
                                                                     "outil-commun", d.path)));
}
BENCHMARK(desktop_entries_miss)->Unit(benchmark::kMillisecond);

void desktop_entries_french_name(benchmark::State& state) {
  const Desktop& d = desktop();
  const orvane::DesktopEntry* found = nullptr;
  for (auto _ : state) {
    const auto entries = orvane::read_desktop_entries(d.folders);
    found = orvane::find_entry_by_name(entries, "editeur elegant 1998", d.path);
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel("editeur elegant 1998: " + fs::path(shown(found)).filename().string());
}
BENCHMARK(desktop_entries_french_name)->Unit(benchmark::kMillisecond);

void desktop_entries_by_category(benchmark::State& state) {
  const Desktop& d = desktop();
  const std::array<std::string_view, 1> calculator{"Calculator"};
  std::string found;
  for (auto _ : state) {
    const auto entries = orvane::read_desktop_entries(d.folders);
    const auto* entry = orvane::find_entry_by_categories(entries, calculator, d.path);
    benchmark::DoNotOptimize(entry);
    found = fs::path(shown(entry)).filename().string();
  }
  state.SetLabel("Calculator: " + found);
}
BENCHMARK(desktop_entries_by_category)->Unit(benchmark::kMillisecond);

std::optional<std::string> on_path(const Desktop& d, std::string_view name) {
  for (const fs::path& folder : d.path)
    if (auto found = orvane::find_executable(folder, name, "", 0)) return found;
  return std::nullopt;
}

void path_folders_miss(benchmark::State& state) {
  const Desktop& d = desktop();
  for (auto _ : state) benchmark::DoNotOptimize(on_path(d, "application-absente"));
  state.SetLabel("outil-commun: " + on_path(d, "outil-commun").value_or("rien"));
}
BENCHMARK(path_folders_miss)->Unit(benchmark::kMicrosecond);

void search_root_miss(benchmark::State& state) {
  const Desktop& d = desktop();
  for (auto _ : state) benchmark::DoNotOptimize(orvane::find_executable(d.search_root, "application-absente", ""));
  state.SetLabel("outil-commun: " + orvane::find_executable(d.search_root, "outil-commun", "").value_or("rien"));
}
BENCHMARK(search_root_miss)->Unit(benchmark::kMicrosecond);

// What "lance application absente" costs before "Aucune application trouvée".
void whole_search_miss(benchmark::State& state) {
  const Desktop& d = desktop();
  for (auto _ : state) {
    const auto entries = orvane::read_desktop_entries(d.folders);
    benchmark::DoNotOptimize(orvane::find_entry_by_name(entries, "application-absente", d.path));
    benchmark::DoNotOptimize(on_path(d, "application-absente"));
    benchmark::DoNotOptimize(orvane::find_executable(d.search_root, "application-absente", ""));
  }
}
BENCHMARK(whole_search_miss)->Unit(benchmark::kMillisecond);

}  // namespace
