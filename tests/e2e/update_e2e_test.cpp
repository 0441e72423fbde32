// The version check and the update command in the built program, against a loopback server.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/http_loopback.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "update/download.hpp"
#include "update/version_check.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

using testing::LoopbackServer;
using testing::ProgramSetup;
using testing::TempDir;

// The startup line that comes before the version status; ORVANE_VERSION is joined to it by literal
// concatenation, so the expected text follows whatever version the build defines.
constexpr std::string_view RIGHTS_LINE = "Assistant Orvane, tous droits réservés à son créateur (v_l_" ORVANE_VERSION "). ";

// A download server that knows some paths and answers 404 for the rest.
void serve(LoopbackServer& server, std::map<std::string, std::string> files) {
  // The route owns the moved map and matches every path. The version check reads only the status,
  // so a known path answers 200 and any other path answers 404, whatever its body.
  server.routes().Get(".*", [files = std::move(files)](const httplib::Request& request, httplib::Response& response) {
    const auto found = files.find(request.path);
    if (found == files.end()) {
      response.status = 404;
      return;
    }
    // Every known path is sent as application/zip, the one-character version files included; only
    // the archive's bytes are ever compared.
    response.set_content(found->second, "application/zip");
  });
  server.start();
}

// A home whose Downloads folder is named in the XDG user-dirs file, as desktops write it.
void write_user_dirs(const TempDir& home) {
  std::filesystem::create_directories(home / ".config");
  // The comment and desktop lines sit around the download entry, so the program must pick
  // XDG_DOWNLOAD_DIR out of the file and expand $HOME, which gives home/Téléchargements.
  testing::write_file(home / ".config" / "user-dirs.dirs",
                      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
}

TEST(Update, UpToDateAtStartupThenTheArchiveLandsInTheDownloadsFolder) {
  // Three MiB of bytes from a fixed seed, so every run serves the same archive. NUL and high bytes
  // make any truncation or text-mode rewriting show up in the comparison at the end.
  std::string archive(3 * 1024 * 1024, '\0');
  std::mt19937 random(7);
  for (char& byte : archive) byte = static_cast<char>(random());
  archive.replace(0, 4, "PK\x03\x04");  // what every ZIP archive starts with
  LoopbackServer server;
  // Only the current-version path exists here, and the program reports that as up to date.
  serve(server, {{std::string(CURRENT_VERSION_PATH), "v"}, {std::string(DOWNLOAD_PATH), archive}});
  TempDir home;
  write_user_dirs(home);
  testing::write_config(home.path(), testing::quiet_config("serveur_mise_a_jour = " + server.base() + "\n"));

  const auto run = testing::run_orvane(ProgramSetup{
      .input = "Je voudrais la MISE À JOUR\n", .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
  EXPECT_EQ(run.status, 0);
  // The file is saved under the Downloads folder named in user-dirs.dirs, not in the home itself.
  const auto saved = home / "Téléchargements" / "AssistantOrvaneWindows.zip";
  EXPECT_NE(run.out.find(std::string(RIGHTS_LINE) + "Version à jour\n"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n Marie: "
                                "\n ✨ Vedidi ✨ Téléchargement de la mise à jour en cours…\n"
                                "\n ✨ Vedidi ✨ Terminé ! Fichier enregistré dans : " +
                                saved.string() + "\n\n Marie: \n"))
      << run.out;
  // EXPECT_TRUE on the comparison keeps a mismatch from printing three MiB of bytes.
  EXPECT_TRUE(testing::read_file(saved) == archive);
}

TEST(Update, NewerVersionShownAfterTheAnimationAndAMissingArchiveReported) {
  LoopbackServer server;
  // The current-version path answers 404 and the superseded one answers 200, which the program
  // takes as a newer version; the download path is unknown, so the GET gets a 404.
  serve(server, {{std::string(SUPERSEDED_VERSION_PATH), "v"}});
  TempDir home;
  testing::write_config(home.path(),
                        "apikey = 0123456789abcdef0123456789abcdef\nvotre_nom = Marie\n"
                        "serveur_mise_a_jour = " +
                            server.base() + "\n");

  // Logo and animation on: the check runs while they hold the main thread.
  const auto run = testing::run_orvane(
      ProgramSetup{.input = "maj\n", .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
  EXPECT_EQ(run.status, 0);
  const std::size_t animation = run.out.find("\rChargement de l'assistant Orvane...\r");
  const std::size_t status = run.out.find(std::string(RIGHTS_LINE) + "Mise à jour dispo, tapez 'maj'\n");
  ASSERT_NE(animation, std::string::npos) << run.out;
  ASSERT_NE(status, std::string::npos) << run.out;
  EXPECT_LT(animation, status);
  EXPECT_TRUE(run.out.ends_with(
      "\n ✨ Vedidi ✨ Erreur pendant la mise à jour : Téléchargement impossible (HTTP 404 Not Found).\n\n Marie: \n"))
      << run.out;
  EXPECT_FALSE(std::filesystem::exists(home / "AssistantOrvaneWindows.zip"));
  // Two HEAD probes in this order, then one GET for the archive; the version files are never
  // fetched with GET.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"HEAD " + std::string(CURRENT_VERSION_PATH),
                                                         "HEAD " + std::string(SUPERSEDED_VERSION_PATH),
                                                         "GET " + std::string(DOWNLOAD_PATH)}));
}

}  // namespace
}  // namespace orvane
