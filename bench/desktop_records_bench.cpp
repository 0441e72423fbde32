// The launcher's desktop search on a desktop of 10,000 entries, as "lance <name>" runs it: with
// the entries read again at each search (no records kept), and with the session's records, read
// once and checked against their folders' times at each search. A name found nowhere is the
// worst case: every entry is compared, then PATH is searched.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/desktop_applications.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int ENTRIES = 10'000;

// 10,000 entries: 1,000 in the user's folder, 9,000 in a system folder, one in seven in a
// subfolder; folder times an hour old, as on a desktop where nothing was installed just now.
struct BigDesktop {
  BigDesktop() {
    root = fs::temp_directory_path() / fmt::format("orvane-bench-entrees-{}", ::getpid());
    for (int id = 0; id < ENTRIES; ++id) {
      const fs::path data = root / (id < 1'000 ? "maison" : "systeme") / "applications";
      const fs::path file = data / (id % 7 == 0 ? fmt::format("org/exemple/app{}.desktop", id)
                                                 : fmt::format("org.exemple.App{}.desktop", id));
      fs::create_directories(file.parent_path());
      std::ofstream(file) << fmt::format(
          "[Desktop Entry]\nType=Application\nName=Application {0}\nName[fr]=Éditeur élégant {0}\n"
          "GenericName[fr]=Outil numéro {0}\nKeywords[fr]=mot{0};clé{0};exemple;\nExec=app{0} %U\n"
          "Categories=GTK;Utility;\n",
          id);
    }
    fs::create_directories(root / "bin");
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_directory()) fs::last_write_time(entry.path(), past);
    environment = {{"PATH", (root / "bin").string()},
                   {"XDG_DATA_HOME", (root / "maison").string()},
                   {"XDG_DATA_DIRS", (root / "systeme").string()}};
  }
  ~BigDesktop() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  BigDesktop(const BigDesktop&) = delete;
  BigDesktop& operator=(const BigDesktop&) = delete;

  orvane::DesktopSurroundings surroundings(orvane::DesktopRecords* records) const {
    return orvane::DesktopSurroundings{
        .environment = [this](const std::string& name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          if (found == environment.end()) return std::nullopt;
          return found->second;
        },
        .home = std::nullopt,
        .records = records};
  }

  fs::path root;
  std::map<std::string, std::string> environment;
};

BigDesktop& desktop() {
  static BigDesktop made;
  return made;
}

void search_reading_every_time(benchmark::State& state) {
  const auto surroundings = desktop().surroundings(nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(orvane::find_desktop_program("application absente", surroundings));
  state.SetLabel(orvane::find_desktop_program("editeur elegant 9999", surroundings)->shown);
}
BENCHMARK(search_reading_every_time)->Unit(benchmark::kMillisecond);

void search_with_kept_records(benchmark::State& state) {
  const auto records = orvane::make_desktop_records();
  const auto surroundings = desktop().surroundings(records.get());
  benchmark::DoNotOptimize(orvane::find_desktop_program("application absente", surroundings));  // the first read
  for (auto _ : state) benchmark::DoNotOptimize(orvane::find_desktop_program("application absente", surroundings));
  state.SetLabel(orvane::find_desktop_program("editeur elegant 9999", surroundings)->shown);
}
BENCHMARK(search_with_kept_records)->Unit(benchmark::kMillisecond);

}  // namespace
