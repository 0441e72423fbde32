// The update command against loopback servers, into real temp folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.hpp"
#include "support/fake_services.hpp"
#include "support/http_loopback.hpp"
#include "support/temp_dir.hpp"
#include "update/download.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;
using testing::LoopbackServer;
using testing::run_sync;
using testing::TempDir;

// The path every route in this file serves and every request asks for; url() puts the loopback
// server's base address in front of it.
const std::string DOWNLOAD(DOWNLOAD_PATH);

// The four bytes a body must open with to count as an archive; the bodies below are served with
// and without them at offset zero.
const std::string ZIP_SIGNATURE = "PK\x03\x04";

// An archive's signature, then noise.
std::string archive_bytes(std::size_t size) {
  // A fixed seed makes the noise the same on every run, so a failure replays with identical bytes.
  std::mt19937 random(42);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  // The signature overwrites the first four bytes; for a size under four, replace clamps the
  // count, so archive_bytes(0) returns just the four signature bytes.
  bytes.replace(0, ZIP_SIGNATURE.size(), ZIP_SIGNATURE);
  return bytes;
}

// Every entry of the folder, hidden ones included: a leftover part file would show here.
std::set<std::string> entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // directory_iterator lists only direct children and throws if the folder is missing; the set
  // sorts the names, so comparisons ignore listing order.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Runs download_update to completion through run_sync; default-constructed DownloadLimits apply
// unless a test passes its own.
std::expected<void, std::string> download(FakeWorld& world, const std::string& url,
                                          const std::filesystem::path& destination, DownloadLimits limits = {}) {
  return run_sync(download_update(world.services, url, destination, limits));
}

// Each test gets a fresh temp folder, fake services and loopback server; members are destroyed in
// reverse order, so the server goes before released, world and folder.
class DownloadTest : public ::testing::Test {
 protected:
  TempDir folder;
  FakeWorld world;
  std::atomic<bool> released{false};  // lets a stalling handler go; outlives the server's threads
  LoopbackServer server;
  // Built after folder because members are initialised in declaration order; it names the archive
  // directly inside the temp folder.
  std::filesystem::path destination = folder / "AssistantOrvaneWindows.zip";
  std::string url() const { return server.base() + DOWNLOAD; }
};

// 5 MiB plus 123 bytes, 5,243,003 in all, an odd size and so no multiple of any power-of-two
// buffer.
TEST_F(DownloadTest, SeveralMebibytesArriveByteForByteAndReplaceTheOldArchive) {
  const std::string archive = archive_bytes(5 * 1024 * 1024 + 123);
  server.routes().Get(DOWNLOAD, [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(archive, "application/zip");
  });
  server.start();
  testing::write_file(destination, "older release");
  // What a download killed an hour ago left behind goes as well.
  const auto abandoned = pending_name(destination, 0x0badf00d);
  testing::write_file(abandoned, "la moitié d'une archive");
  // This part file, one hour old, must be gone once the new archive is in place.
  std::filesystem::last_write_time(abandoned, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

  ASSERT_TRUE(download(world, url(), destination));
  // EXPECT_TRUE on == keeps a failure from printing two five-mebibyte strings, as EXPECT_EQ would.
  EXPECT_TRUE(testing::read_file(destination) == archive);
  // Only the archive is left: the old contents were replaced under the same name and the backdated
  // part file was removed.
  EXPECT_EQ(entries(folder.path()), std::set<std::string>{"AssistantOrvaneWindows.zip"});
}

TEST_F(DownloadTest, MissingFoldersAreCreated) {
  server.routes().Get(DOWNLOAD, [](const httplib::Request&, httplib::Response& response) {
    response.set_content(ZIP_SIGNATURE, "application/zip");  // the smallest body that passes
  });
  server.start();
  // Two missing folder levels, both with non-ASCII names, must be created before the archive can
  // be written.
  const auto nested = folder / "Téléchargements" / "Orvane" / "AssistantOrvaneWindows.zip";
  ASSERT_TRUE(download(world, url(), nested));
  EXPECT_EQ(testing::read_file(nested), ZIP_SIGNATURE);
}

// A 200 whose body is not an archive (a captive portal's page, nothing at all) replaces nothing
// and leaves nothing, not even a piece: the disk is touched only once the signature is there.
TEST_F(DownloadTest, BodyWithoutTheZipSignatureKeepsTheOldArchive) {
  // Each body fails differently: empty, an HTML page, three of the four signature bytes, a 22-byte
  // record whose third and fourth bytes differ, and the full signature at offset one; so only the
  // exact four bytes at the start pass.
  const std::vector<std::pair<std::string, std::string>> bodies{
      {"empty", ""},
      {"captive portal", "<!DOCTYPE html><html><body>Connectez-vous au Wi-Fi</body></html>"},
      {"cut inside the signature", "PK\x03"},
      {"another ZIP record first", "PK\x05\x06" + std::string(18, '\0')},
      {"signature further in", " PK\x03\x04" + archive_bytes(1024)},
  };
  // Shared with the handler by reference and set before each request, so one server serves every
  // case in turn.
  std::string body;
  server.routes().Get(DOWNLOAD, [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(body, "application/zip");
  });
  server.start();
  testing::write_file(destination, "older release");
  // The old archive is written once; each round must leave it and the folder exactly as they were.
  for (const auto& [name, served] : bodies) {
    body = served;
    const auto result = download(world, url(), destination);
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error(), "le serveur n'a pas renvoyé une archive ZIP") << name;
    EXPECT_EQ(testing::read_file(destination), "older release") << name;
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"AssistantOrvaneWindows.zip"}) << name;
  }
}

// The signature may come split over several pieces of the body.
TEST_F(DownloadTest, SignatureArrivingByteByByteIsRecognised) {
  // 64 bytes: the signature, then 60 bytes of noise.
  const std::string archive = archive_bytes(64);
  server.routes().Get(DOWNLOAD, [&](const httplib::Request&, httplib::Response& response) {
    // The provider is called again and again with offset equal to the bytes sent so far, and each
    // call sends one byte.
    response.set_chunked_content_provider("application/zip", [&](std::size_t offset, httplib::DataSink& sink) {
      // At offset 64 the whole archive is out, so the chunked stream is closed.
      if (offset >= archive.size()) {
        sink.done();
        return true;
      }
      sink.write(archive.data() + offset, 1);
      // Each byte in a packet of its own, so that the client sees them one by one.
      std::this_thread::sleep_for(std::chrono::milliseconds(offset < ZIP_SIGNATURE.size() ? 20 : 0));
      return true;
    });
  });
  server.start();
  ASSERT_TRUE(download(world, url(), destination));
  EXPECT_TRUE(testing::read_file(destination) == archive);
}

TEST_F(DownloadTest, NotFoundNamesTheStatusAndKeepsTheOldArchive) {
  server.start();  // no route: every path is 404 with a body of its own
  testing::write_file(destination, "older release");
  const auto result = download(world, url(), destination);
  ASSERT_FALSE(result);
  // The message carries the numeric status and its reason phrase.
  EXPECT_EQ(result.error(), "Téléchargement impossible (HTTP 404 Not Found).");
  EXPECT_EQ(testing::read_file(destination), "older release");
  EXPECT_EQ(entries(folder.path()), std::set<std::string>{"AssistantOrvaneWindows.zip"});

  // A refusal touches nothing on disk, not even the folders the archive would have gone to.
  const auto nested = folder / "Téléchargements" / "AssistantOrvaneWindows.zip";
  // One missing folder level, which the refused download must not create.
  ASSERT_FALSE(download(world, url(), nested));
  EXPECT_FALSE(std::filesystem::exists(nested.parent_path()));
}

// 4 MiB is declared as the content length, of which only the first half is ever sent.
TEST_F(DownloadTest, ConnectionCutHalfwayLeavesNothingBehind) {
  const std::string archive = archive_bytes(4 * 1024 * 1024);
  server.routes().Get(DOWNLOAD, [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(archive.size(), "application/zip",
                                  [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                    // Once 2 MiB are out, returning false ends the response early,
                                    // so the client sees less body than was declared.
                                    if (offset >= archive.size() / 2) return false;  // drops the connection
                                    // At most 64 KiB per call, so at least 32 calls come before
                                    // the cut.
                                    sink.write(archive.data() + offset, std::min<std::size_t>(length, 64 * 1024));
                                    return true;
                                  });
  });
  server.start();

  // First round with no archive present: nothing may appear, not even a part file.
  const auto without_old = download(world, url(), destination);
  ASSERT_FALSE(without_old);
  // Only that some reason is given; its wording comes from the HTTP client and is not pinned.
  EXPECT_FALSE(without_old.error().empty());
  EXPECT_TRUE(entries(folder.path()).empty());

  // Second round with an old archive, which must survive the cut untouched.
  testing::write_file(destination, "older release");
  ASSERT_FALSE(download(world, url(), destination));
  EXPECT_EQ(testing::read_file(destination), "older release");
  EXPECT_EQ(entries(folder.path()), std::set<std::string>{"AssistantOrvaneWindows.zip"});
}

TEST_F(DownloadTest, UnwritableDestinationSaysWhyAndLosesNothing) {
  server.routes().Get(DOWNLOAD, [](const httplib::Request&, httplib::Response& response) {
    response.set_content(archive_bytes(256 * 1024), "application/zip");
  });
  server.start();
  // A regular file where the folder should be stops even root.
  testing::write_file(folder / "Downloads", "not a folder");
  // The archive's folder would sit below a regular file, so creating it fails with the system's
  // not-a-directory error.
  const auto result = download(world, url(), folder / "Downloads" / "AssistantOrvaneWindows.zip");
  ASSERT_FALSE(result);
  // The system's description of the error, followed by its number.
  EXPECT_EQ(result.error(), "N’est pas un dossier (os error 20)");
  EXPECT_EQ(testing::read_file(folder / "Downloads"), "not a folder");
  // Neither a folder nor a part file appears beside the blocking file.
  EXPECT_EQ(entries(folder.path()), std::set<std::string>{"Downloads"});
}

TEST_F(DownloadTest, ReadOnlyFolderKeepsItsArchive) {
  // root ignores the folder's permission bits, so the chmod below would block nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the regular-file case covers root";
  server.routes().Get(DOWNLOAD, [](const httplib::Request&, httplib::Response& response) {
    response.set_content(archive_bytes(256 * 1024), "application/zip");
  });
  server.start();
  testing::write_file(destination, "older release");
  // 0555 still allows listing and reading but forbids creating or removing entries.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  // The result is held while write permission is restored on the next line, before any assertion
  // can return early and leave TempDir unable to delete the folder's entries.
  const auto result = download(world, url(), destination);
  ::chmod(folder.path().c_str(), 0700);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Permission refusée (os error 13)");
  EXPECT_EQ(testing::read_file(destination), "older release");
  EXPECT_EQ(entries(folder.path()), std::set<std::string>{"AssistantOrvaneWindows.zip"});
}

TEST_F(DownloadTest, StalledTransferFailsAfterTheLowSpeedLimit) {
  server.routes().Get(DOWNLOAD, [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1024 * 1024, "application/zip",
                                  [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    // The first call sends 512 bytes: the signature plus 508
                                    // filler bytes.
                                    if (offset == 0) {
                                      // Less than the limit's rate from the start, so the limit's time decides.
                                      const std::string start = ZIP_SIGNATURE + std::string(508, 'P');
                                      sink.write(start.data(), start.size());
                                      return true;
                                    }
                                    // Then silence, until the test is over.
                                    for (int i = 0; i < 200 && !released; ++i)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                    // The loop above sleeps at most 200 times 50 ms, about ten
                                    // seconds, so the handler ends even if released is never set;
                                    // returning false then drops the connection short of the
                                    // declared mebibyte.
                                    return false;
                                  });
  });
  server.start();
  // Only low_speed_time is set, to one second; every other limit keeps its default.
  const auto result = download(world, url(), destination, DownloadLimits{.low_speed_time = std::chrono::seconds(1)});
  // Lets the stalled handler return at once so the server can stop.
  released = true;
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("transfert trop lent"), std::string::npos) << result.error();
  // The signature had arrived, yet the abandoned transfer leaves nothing in the folder.
  EXPECT_TRUE(entries(folder.path()).empty());
}

TEST_F(DownloadTest, NoServerGivesTheClientsDescription) {
  // A port with nothing listening, so the connection is refused.
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + DOWNLOAD;
  const auto result = download(world, nowhere, destination);
  ASSERT_FALSE(result);
  // The client's error text names the address that was tried.
  EXPECT_NE(result.error().find(nowhere), std::string::npos) << result.error();
  EXPECT_TRUE(entries(folder.path()).empty());
}

// --- the command as the user sees it ---------------------------------------------------------

std::string coloured(std::string_view rgb, std::string_view text) {
  // The 24-bit ANSI colour escape: ESC [38;2;R;G;B m sets the foreground and ESC [0m resets it, so
  // coloured("0;255;0", "ok") prints the word in green.
  return "\x1b[38;2;" + std::string(rgb) + "m" + std::string(text) + "\x1b[0m";
}

TEST_F(DownloadTest, CommandAnnouncesDownloadsAndTellsWhere) {
  server.routes().Get(DOWNLOAD, [](const httplib::Request&, httplib::Response& response) {
    response.set_content(ZIP_SIGNATURE + "archive", "application/zip");
  });
  server.start();
  // Home and Downloads both point into the temp folder, so update_download_path picks the
  // Téléchargements subfolder, which does not exist yet.
  world.home = folder.path();
  world.downloads = folder / "Téléchargements";
  Session session = world.make_session();
  // Only the server base is set; the command appends the download path itself.
  session.settings.update_server = server.base();

  run_sync(run_update_command(session));
  const auto saved = folder / "Téléchargements" / "AssistantOrvaneWindows.zip";
  // Two announcements, each after an empty line and a space: blue before the transfer, green after
  // it with the full saved path.
  EXPECT_EQ(world.out.str(),
            "\n " + coloured("100;180;255", "✨ Vedidi ✨ Téléchargement de la mise à jour en cours…") + "\n" + "\n " +
                coloured("0;255;0", "✨ Vedidi ✨ Terminé ! Fichier enregistré dans : " + saved.string()) + "\n");
  // The spoken texts are shorter than the printed ones, with no emoji, ellipsis or path.
  EXPECT_EQ(world.spoken,
            (std::vector<std::string>{"Téléchargement de la mise à jour en cours", "Téléchargement terminé"}));
  EXPECT_EQ(testing::read_file(saved), ZIP_SIGNATURE + "archive");
}

TEST_F(DownloadTest, CommandReportsAFailureInRedAndGoesOn) {
  server.start();
  world.home = folder.path();
  Session session = world.make_session();
  session.settings.update_server = server.base();

  // A failed update still ends in Turn::next, so the conversation goes on.
  EXPECT_EQ(run_sync(update_turn(session)), Turn::next);
  const std::string message = "✨ Vedidi ✨ Erreur pendant la mise à jour : Téléchargement impossible (HTTP 404 Not Found).";
  // ends_with because the blue announcement comes first; the red line quotes the download's own
  // error.
  EXPECT_TRUE(world.out.str().ends_with("\n " + coloured("255;85;85", message) + "\n")) << world.out.str();
  EXPECT_EQ(world.spoken,
            (std::vector<std::string>{"Téléchargement de la mise à jour en cours", "Erreur pendant la mise à jour"}));
  // The 404 leaves the home folder empty: no archive, part file or subfolder.
  EXPECT_TRUE(entries(folder.path()).empty());
}

}  // namespace
}  // namespace orvane
