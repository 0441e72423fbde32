// The launcher the desktop's way, with real desktop entries, a PATH folder and real programs in
// temp folders: what it finds in which order, how it starts what it found, and its failures.
#include "tools/launcher.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/desktop_applications.hpp"
#include "platform/process.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Waits for a started program's trace: the launcher does not wait for it.
std::string wait_for_lines(const fs::path& file, std::size_t lines) {
  // The 20-second deadline turns a program that never writes into a failed comparison instead of a
  // hung test: whatever was read last is returned.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string contents;
  while (std::chrono::steady_clock::now() < deadline) {
    // A missing trace counts as empty because the program may not have run yet. The file is read
    // again each round since started programs append to it while the loop polls.
    contents = fs::exists(file) ? testing::read_file(file) : "";
    // Counting newlines rather than comparing text waits for N programs whatever order they finish
    // in; with lines = 3 the loop stops once three echo lines are present.
    if (static_cast<std::size_t>(std::ranges::count(contents, '\n')) >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return contents;
}

// A desktop: its own entry folders, a PATH folder and one search root, real processes, real
// pauses (the grace period is real time). Released processes are waited for at the end.
struct Desktop : testing::FakeWorld {
  // Every folder the launcher looks in exists before a test adds entries or programs, so each
  // search meets an empty folder rather than a missing one.
  Desktop() {
    fs::create_directories(home_data / "applications");
    fs::create_directories(system_data / "applications");
    fs::create_directories(bin);
    fs::create_directories(root);
    // PATH lists the test's bin folder first, then the system folders so /bin/sh and the commands
    // the scripts call still resolve. The two XDG variables confine the entry search to the two
    // temp data folders.
    environment = {{"PATH", bin.string() + ":/usr/bin:/bin"},
                   {"XDG_DATA_HOME", home_data.string()},
                   {"XDG_DATA_DIRS", system_data.string()}};
    services.launcher_style = LauncherStyle::desktop;
    // Real start and poll, so exit codes and the grace period are measured on actual programs.
    services.start_process = start_process;
    services.poll_process = poll_process;
    services.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    // Released processes are only recorded here; the destructor reaps them.
    services.release_process = [this](const StartedProcess& process) { released.push_back(process); };
    // One root keeps the filesystem search inside the temp folder.
    services.launcher_search_roots = [this] { return std::vector<fs::path>{root}; };
  }
  ~Desktop() {
    // waitpid blocks until each released process ends, so a test whose programs sleep 2 or 3
    // seconds takes that long to tear down.
    for (const StartedProcess& process : released) ::waitpid(static_cast<pid_t>(process.id), nullptr, 0);
  }
  // The lambdas in services capture this, so a copy would still push into the original's released
  // vector; copying is therefore deleted.
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // A program that appends its name and arguments to the trace, then does `then`.
  fs::path program(const fs::path& file, std::string_view then = "") const {
    fs::create_directories(file.parent_path());
    testing::write_script(file, "#!/bin/sh\necho \"" + file.filename().string() + " $*\" >> '" + trace.string() +
                                    "'\n" + std::string(then));
    return file;
  }
  fs::path entry(const fs::path& data, std::string_view id, std::string_view keys) const {
    const fs::path file = data / "applications" / id;
    fs::create_directories(file.parent_path());
    // Type=Application is added only when the keys set no Type, so a test can write Type=Link
    // without getting two Type lines.
    const bool typed = keys.find("Type=") != std::string_view::npos;
    testing::write_file(file, "[Desktop Entry]\n" + std::string(typed ? "" : "Type=Application\n") + std::string(keys));
    return file;
  }
  std::string launch(std::string_view line) {
    // Clearing the stream first makes the returned text this launch's output alone.
    out.str("");
    launch_application(services, line);
    return out.str();
  }

  TempDir folder;
  fs::path home_data = folder / "maison";
  fs::path system_data = folder / "systeme";
  fs::path bin = folder / "bin";
  fs::path root = folder / "racine";
  fs::path trace = folder / "trace";
  std::vector<StartedProcess> released;
};

// The first line the launcher prints for each candidate it tries, with the path in double quotes.
std::string tried(const fs::path& file) {
  return "Tentative de lancement de l'application à : \"" + file.string() + "\"\n";
}
// The success line, naming the same path as the tried line.
std::string launched(const fs::path& file) { return "L'application '" + file.string() + "' a été lancée avec succès.\n"; }

TEST(DesktopLaunch, EntriesAnswerToTheirIdAndFrenchNamesAndTheFirstFileIdWins) {
  Desktop desktop;
  const fs::path editor = desktop.program(desktop.bin / "editeur-perso");
  const fs::path system_editor = desktop.program(desktop.bin / "editeur-systeme");
  const fs::path mine = desktop.entry(desktop.home_data, "org.exemple.Editeur.desktop",
                                      "Name=Text Editor\nName[fr]=Éditeur de texte\nGenericName[fr]=Bloc-notes\n"
                                      "Keywords[fr]=brouillon;Rédaction;\nExec=editeur-perso --nouveau %U\n");
  desktop.entry(desktop.system_data, "org.exemple.Editeur.desktop", "Name=Text Editor\nExec=editeur-systeme\n");
  const fs::path konsole = desktop.entry(desktop.system_data, "kde/terminal.desktop",
                                         "Name=Konsole\nExec=" + editor.string() + " --kde\n");
  // The id matches without ".desktop" and regardless of case. "moi", a doubled space and upper
  // case in the line make no difference. "redaction" matches the keyword "Rédaction" without its
  // accent. "kde-terminal" is the id of an entry in the kde subfolder, with the slash written as a
  // dash.
  const std::pair<std::string_view, fs::path> cases[] = {
      {"lance org.exemple.editeur", mine},  {"lance éditeur de texte", mine}, {"lance moi editeur  de TEXTE", mine},
      {"lance text editor", mine},          {"lance bloc-notes", mine},       {"lance redaction", mine},
      {"lance kde-terminal", konsole},
  };
  std::size_t runs = 0;
  for (const auto& [line, file] : cases) {
    EXPECT_EQ(desktop.launch(line), tried(file) + launched(file)) << line;
    ++runs;
  }
  // Each case launched something, so one trace line per run is expected.
  const std::string ran = wait_for_lines(desktop.trace, runs);
  EXPECT_EQ(std::ranges::count(ran, '\n'), static_cast<long>(runs));
  // The "%U" of the Exec line is dropped: the trace shows "--nouveau" with nothing after it.
  EXPECT_NE(ran.find("editeur-perso --nouveau\n"), std::string::npos) << ran;
  // Konsole's entry runs the editor by absolute path, which the trace shows as "editeur-perso
  // --kde".
  EXPECT_NE(ran.find("editeur-perso --kde\n"), std::string::npos) << ran;
  EXPECT_EQ(ran.find("editeur-systeme"), std::string::npos) << "the system copy is hidden by the user's";
}

TEST(DesktopLaunch, HiddenAndUnusableEntriesAreSkipped) {
  Desktop desktop;
  desktop.program(desktop.bin / "cache-prog");
  // The user's Hidden=true entry has the same file id as the system one, so the system copy is
  // hidden along with it.
  desktop.entry(desktop.home_data, "cache.desktop", "Hidden=true\n");
  desktop.entry(desktop.system_data, "cache.desktop", "Name=Cache\nExec=cache-prog\n");
  // TryExec names a missing file, so this entry is unusable even though its Exec program exists.
  desktop.entry(desktop.system_data, "absent.desktop", "Name=Absent\nTryExec=/nulle/part/absent\nExec=cache-prog\n");
  // A Type=Link entry is not an application and is not matched.
  desktop.entry(desktop.system_data, "lien.desktop", "Type=Link\nName=Lien\nExec=cache-prog\n");
  const fs::path discreet = desktop.entry(desktop.system_data, "discret.desktop",
                                          "Name=Discret\nNoDisplay=true\nTryExec=cache-prog\nExec=cache-prog\n");
  EXPECT_EQ(desktop.launch("lance cache"), "Aucune application trouvée pour 'cache'\n");
  EXPECT_EQ(desktop.launch("lance absent"), "Aucune application trouvée pour 'absent'\n");
  EXPECT_EQ(desktop.launch("lance lien"), "Aucune application trouvée pour 'lien'\n");
  EXPECT_EQ(desktop.launch("lance discret"), tried(discreet) + launched(discreet)) << "NoDisplay only hides from menus";
}

TEST(DesktopLaunch, EntriesThenPathThenTheSearchRoots) {
  Desktop desktop;
  // At first only the search root holds the program, three folders deep.
  const fs::path deep = desktop.program(desktop.root / "a" / "b" / "outil");
  EXPECT_EQ(desktop.launch("lance outil"), tried(deep) + launched(deep));
  // A PATH program named "Outil" now wins over the deeper copy in the root, matched regardless of
  // case.
  const fs::path on_path = desktop.program(desktop.bin / "Outil");
  EXPECT_EQ(desktop.launch("lance outil"), tried(on_path) + launched(on_path));
  // An entry then wins over both, although it runs the same PATH program.
  const fs::path entry = desktop.entry(desktop.system_data, "outil.desktop", "Name=Outil\nExec=Outil --bureau\n");
  EXPECT_EQ(desktop.launch("lance outil"), tried(entry) + launched(entry));
  // A PATH folder is not searched below its top.
  desktop.program(desktop.bin / "sous" / "rangé");
  EXPECT_EQ(desktop.launch("lance rangé"), "Aucune application trouvée pour 'rangé'\n");
  // The trace shows which copy ran each time: the root one, the PATH one, then the PATH one
  // through the entry with --bureau. The failed "rangé" adds nothing.
  EXPECT_EQ(wait_for_lines(desktop.trace, 3), "outil \nOutil \nOutil --bureau\n");
}

TEST(DesktopLaunch, ADesktopApplicationRunsInASessionOfItsOwnWithoutOurConsole) {
  Desktop desktop;
  const fs::path marks = desktop.folder / "marques";
  // After `set --`, field 6 of /proc/<pid>/stat is the session id, and the three readlinks show
  // where stdin, stdout and stderr point. Writing to a .tmp file and then renaming it makes the
  // marks file appear whole, so the reader never parses half a line.
  desktop.program(desktop.bin / "fenetre",
                  "set -- $(cat /proc/$$/stat)\n"
                  "echo \"$$ $6 $(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\" > '" +
                      marks.string() + ".tmp'\nmv '" + marks.string() + ".tmp' '" + marks.string() + "'\n");
  const fs::path entry = desktop.entry(desktop.system_data, "fenetre.desktop", "Name=Fenêtre\nExec=fenetre\nTerminal=false\n");
  EXPECT_EQ(desktop.launch("lance fenêtre"), tried(entry) + launched(entry));
  // ASSERT stops here if the program never ran, rather than parsing a marks file that does not
  // exist.
  ASSERT_EQ(wait_for_lines(desktop.trace, 1), "fenetre \n");
  // The marks file is written after the trace line, so it needs its own wait.
  wait_for_lines(marks, 1);
  std::istringstream seen(testing::read_file(marks));
  std::string pid, session, input, output, error;
  seen >> pid >> session >> input >> output >> error;
  EXPECT_EQ(session, pid) << "the program leads a session of its own";
  EXPECT_EQ(input, "/dev/null");
  EXPECT_EQ(output, "/dev/null");
  EXPECT_EQ(error, "/dev/null");
}

TEST(DesktopLaunch, AStartThatFailsAtOnceIsAFailure) {
  Desktop desktop;
  // This program exits with 4 right after writing its trace. The launcher sees the exit within its
  // grace period and reports the code with the program's name.
  desktop.program(desktop.bin / "casse", "exit 4\n");
  const fs::path broken = desktop.entry(desktop.system_data, "casse.desktop", "Name=Casse\nExec=casse --vite\n");
  EXPECT_EQ(desktop.launch("lance casse"),
            tried(broken) + "Erreur lors du lancement de l'application '" + broken.string() +
                "': casse a échoué (code 4)\n");

  // An unclosed quote in Exec is reported as an invalid Exec line, still after the tried line.
  const fs::path odd = desktop.entry(desktop.system_data, "bizarre.desktop", "Name=Bizarre\nExec=casse \"--vite\n");
  EXPECT_EQ(desktop.launch("lance bizarre"),
            tried(odd) + "Erreur lors du lancement de l'application '" + odd.string() +
                "': ligne Exec invalide (guillemet non fermé)\n");

  // A program missing from PATH gives the system's message and number in the error line.
  const fs::path missing = desktop.entry(desktop.system_data, "manquant.desktop", "Name=Manquant\nExec=programme-absent-xyz\n");
  EXPECT_EQ(desktop.launch("lance manquant"),
            tried(missing) + "Erreur lors du lancement de l'application '" + missing.string() +
                "': Aucun fichier ou dossier de ce nom (os error 2)\n");

  // A program that ends well at once, as one handing over to a running copy does, started.
  desktop.program(desktop.bin / "relais", "exit 0\n");
  // An exit with 0 within the grace period counts as success.
  const fs::path relay = desktop.entry(desktop.system_data, "relais.desktop", "Name=Relais\nExec=relais\n");
  EXPECT_EQ(desktop.launch("lance relais"), tried(relay) + launched(relay));
}

TEST(DesktopLaunch, AProgramThatNeedsTheTerminalAndFailsAtOnceIsAFailureAndNeverGetsIt) {
  Desktop desktop;
  std::vector<long long> handed_over;
  // Claiming a terminal can be handed over lets the wrapper below see every foreground hand-over.
  desktop.services.can_hand_over_terminal = [] { return true; };
  // Each process handed the terminal is recorded, then really run in the foreground.
  desktop.services.run_in_foreground = [&](const StartedProcess& process) {
    handed_over.push_back(process.id);
    return run_in_foreground(process);
  };
  const fs::path on_path = desktop.program(desktop.bin / "echec", "exit 1\n");
  desktop.program(desktop.bin / "console-casse", "exit 5\n");
  const fs::path entry = desktop.entry(desktop.system_data, "console.desktop",
                                       "Name=Console\nTerminal=true\nExec=console-casse --vite\n");
  const fs::path quick = desktop.program(desktop.bin / "vite-fait", "exit 0\n");
  // "sleep 2" outlasts the grace period, unlike the programs that exit with 1, 5 or 0.
  const fs::path lasting = desktop.program(desktop.bin / "durable", "sleep 2\n");
  const std::pair<std::string_view, std::string> cases[] = {
      {"lance echec", tried(on_path) + "Erreur lors du lancement de l'application '" + on_path.string() +
                          "': echec a échoué (code 1)\n"},
      {"lance console", tried(entry) + "Erreur lors du lancement de l'application '" + entry.string() +
                            "': console-casse a échoué (code 5)\n"},
      {"lance vite-fait", tried(quick) + launched(quick)},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(desktop.launch(line), expected) << line;
  EXPECT_TRUE(handed_over.empty()) << "a program that has ended has nothing to be handed";
  // The return value reports the failure too: false for a program that failed at once.
  EXPECT_FALSE(launch_application(desktop.services, "lance echec"));

  // One still running after the grace period gets the terminal once the success line is out.
  EXPECT_EQ(desktop.launch("lance durable"), tried(lasting) + launched(lasting));
  // Only "durable" was still running, so it alone was handed the terminal.
  EXPECT_EQ(handed_over.size(), 1u);
}

// A program found on PATH or in a search root that is an entry's own program (the same file,
// links followed) starts as the entry does: away from the terminal, with the entry's arguments.
// One that several entries run (a shell, a sandbox) is no single application's: it starts as it is.
TEST(DesktopLaunch, AnEntrysProgramFoundByAnotherNameStartsAsTheEntry) {
  Desktop desktop;
  // Each program outlasts the grace period: a desktop application is then let go, a program
  // of the terminal handed the terminal.
  std::vector<long long> handed_over;
  desktop.services.can_hand_over_terminal = [] { return true; };
  desktop.services.run_in_foreground = [&](const StartedProcess& process) {
    handed_over.push_back(process.id);
    return run_in_foreground(process);
  };
  // The browser lives in a lib folder and is reached through a symlink on PATH with another name.
  // Its entry runs the file by absolute path with %u.
  const fs::path browser = desktop.program(desktop.folder / "lib" / "navigateur-esr" / "navigateur-esr", "sleep 3\n");
  fs::create_symlink(browser, desktop.bin / "navigateur");
  desktop.entry(desktop.system_data, "navigateur-esr.desktop",
                "Name=Navigateur ESR\nExec=" + browser.string() + " --fenetre %u\n");
  // The viewer is reached from the search root through the link "voir". Its entry runs it only
  // through sh -c and names the file in TryExec; the trace later shows "visionneuse --image", the
  // entry's arguments.
  const fs::path viewer = desktop.program(desktop.folder / "opt" / "visionneuse", "sleep 3\n");
  fs::create_directories(desktop.root / "outils");
  fs::create_symlink(viewer, desktop.root / "outils" / "voir");
  desktop.entry(desktop.home_data, "visionneuse.desktop", "Name=Visionneuse\nTryExec=" + viewer.string() +
                                                             "\nExec=sh -c \"exec " + viewer.string() + " --image\"\n");
  // One program run by two entries with different arguments.
  const fs::path shared = desktop.program(desktop.bin / "partage", "sleep 3\n");
  desktop.entry(desktop.system_data, "un.desktop", "Name=Un\nExec=partage --un\n");
  desktop.entry(desktop.system_data, "deux.desktop", "Name=Deux\nExec=partage --deux\n");

  const fs::path link = desktop.bin / "navigateur";
  const fs::path found_in_root = desktop.root / "outils" / "voir";
  // The output names the path the search found, the link, not the entry file.
  EXPECT_EQ(desktop.launch("lance navigateur"), tried(link) + launched(link));
  EXPECT_EQ(desktop.launch("lance voir"), tried(found_in_root) + launched(found_in_root));
  EXPECT_TRUE(handed_over.empty()) << "a desktop application never gets the terminal";
  // Both desktop applications were let go, none handed over.
  EXPECT_EQ(desktop.released.size(), 2u);
  EXPECT_EQ(desktop.launch("lance partage"), tried(shared) + launched(shared));
  // "partage" outlasts the grace period but belongs to no single entry, so it is handed the
  // terminal like a terminal program.
  EXPECT_EQ(handed_over.size(), 1u);
  const std::string ran = wait_for_lines(desktop.trace, 3);
  // The trace uses the script's own file name, so the link shows as navigateur-esr, and %u leaves
  // no argument.
  EXPECT_NE(ran.find("navigateur-esr --fenetre\n"), std::string::npos) << ran;
  EXPECT_NE(ran.find("visionneuse --image\n"), std::string::npos) << ran;
  // "partage " with nothing after it: neither --un nor --deux was used.
  EXPECT_NE(ran.find("partage \n"), std::string::npos) << ran;
}

// The entries are read at the first search of a session and again only when one of their
// folders changed: an entry added, removed or renamed shows; an edit in place waits for one.
TEST(DesktopLaunch, EntriesAreReadAgainOnlyWhenAFolderChanged) {
  Desktop desktop;
  // A real records store replaces the one the other tests use, so what was read stays between the
  // launches of this test.
  desktop.services.desktop_records = make_desktop_records();
  desktop.program(desktop.bin / "outil");
  const fs::path entry = desktop.entry(desktop.system_data, "kde/outil.desktop", "Name=Bricole\nExec=outil --un\n");
  // Changes within a second of a reading are not told apart by every file system: these folders
  // last changed an hour ago.
  const auto settle = [&desktop] {
    // Dating the folders an hour back ensures any later change gives them a different time, even
    // on a coarse clock.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& folder : {desktop.home_data / "applications", desktop.system_data / "applications",
                                   desktop.system_data / "applications" / "kde"})
      fs::last_write_time(folder, past);
  };
  settle();
  EXPECT_EQ(desktop.launch("lance bricole"), tried(entry) + launched(entry));
  // Edited in place: the folder did not change, the entry as read before still answers.
  testing::write_file(entry, "[Desktop Entry]\nType=Application\nName=Autre\nExec=outil --deux\n");
  EXPECT_EQ(desktop.launch("lance bricole"), tried(entry) + launched(entry));
  // A new entry changes its folder, a subfolder of one.
  const fs::path added = desktop.entry(desktop.system_data, "kde/ajout.desktop", "Name=Ajout\nExec=outil --trois\n");
  // Adding a file changes the kde subfolder's time, so the entries are read again, and the edit
  // made before now shows as "autre".
  EXPECT_EQ(desktop.launch("lance ajout"), tried(added) + launched(added));
  EXPECT_EQ(desktop.launch("lance autre"), tried(entry) + launched(entry));
  settle();
  // The folders are dated back first, so the removal is seen as a change.
  fs::remove(added);
  EXPECT_EQ(desktop.launch("lance ajout"), "Aucune application trouvée pour 'ajout'\n");
  // The order shows the stale reading: --un twice, then --trois, and --deux only after the reread.
  EXPECT_EQ(wait_for_lines(desktop.trace, 4), "outil --un\noutil --un\noutil --trois\noutil --deux\n");
}

TEST(DesktopLaunch, SpecialNamesOpenTheApplicationOfTheirKind) {
  Desktop desktop;
  desktop.program(desktop.bin / "calc");
  desktop.program(desktop.bin / "visionneuse");
  desktop.program(desktop.bin / "lecteur");
  // A NoDisplay entry with the Calculator category, named first by file id; the trace later shows
  // calc ran, not "lecteur --cache".
  desktop.entry(desktop.system_data, "a-menu-cache.desktop", "Name=Caché\nNoDisplay=true\nCategories=Utility;Calculator;\nExec=lecteur --cache\n");
  desktop.entry(desktop.system_data, "b-calc.desktop", "Name=Calculatrice\nCategories=Utility;Calculator;\nExec=calc %U\n");
  desktop.entry(desktop.system_data, "c-pdf.desktop", "Name=PDF\nCategories=Office;Viewer;\nExec=lecteur --pdf\n");
  desktop.entry(desktop.system_data, "d-images.desktop", "Name=Images\nCategories=Graphics;Viewer;\nExec=visionneuse\n");
  desktop.entry(desktop.system_data, "e-audio.desktop", "Name=Audio\nCategories=AudioVideo;Audio;\nExec=lecteur --audio\n");
  // A special name prints a single success line naming the word itself, with no tried line.
  EXPECT_EQ(desktop.launch("lance moi calculatrice"), "L'application 'calculatrice' a été lancée avec succès.\n");
  // "photos" runs the Graphics viewer entry, which is visionneuse.
  EXPECT_EQ(desktop.launch("lance photos"), "L'application 'photos' a été lancée avec succès.\n");
  // No installed entry is a clock, so the kind has no application.
  EXPECT_EQ(desktop.launch("lance horloge"),
            "Erreur lors du lancement de l'application 'horloge': aucune application de ce type n'est installée\n");
  EXPECT_EQ(desktop.launch("lance musique"),
            "Erreur lors du lancement de l'application 'musique': aucune application de ce type n'est installée\n")
      << "an audio application that is no player";
  EXPECT_EQ(wait_for_lines(desktop.trace, 2), "calc \nvisionneuse \n");

  desktop.program(desktop.bin / "meteo");
  // The weather application is found by its file id, whatever its name.
  desktop.entry(desktop.system_data, "org.gnome.Weather.desktop", "Name=Météo\nExec=meteo\n");
  EXPECT_EQ(desktop.launch("lance météo"), "L'application 'météo' a été lancée avec succès.\n");
  EXPECT_EQ(wait_for_lines(desktop.trace, 3), "calc \nvisionneuse \nmeteo \n");

  // "netflix" opens a web address through the browser and starts no program.
  EXPECT_EQ(desktop.launch("lance netflix"), "L'application 'netflix' a été lancée avec succès.\n");
  EXPECT_EQ(desktop.opened_urls, std::vector<std::string>{"https://www.netflix.com"});
  // With the fake browser failing, the same name gives the "pas de navigateur" error.
  desktop.browser_fails = true;
  EXPECT_EQ(desktop.launch("lance netflix"), "Erreur lors du lancement de l'application 'netflix': pas de navigateur\n");
}

}  // namespace
}  // namespace orvane
