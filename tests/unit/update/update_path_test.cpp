// Which lines ask for the update, and where its archive goes: the same on every system.
#include <gtest/gtest.h>

#include "platform/folders.hpp"
#include "support/fake_services.hpp"
#include "update/download.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;

TEST(UpdateRequest, AnyKeywordAnywhereInTheLoweredLine) {
  for (const char* line : {"update", "maj", "mise a jour", "mise à jour", "mettre a jour", "mettre à jour", "upgrade",
                           "mise-à-jour", "miseajour", "peux-tu faire la mise à jour ?", "une majuscule"}) {
    EXPECT_TRUE(is_update_request(line)) << line;
  }
  for (const char* line : {"", "bonjour", "mise  a jour", "mise a  jour", "MAJ", "mise à  jour", "miseàjour"}) {
    EXPECT_FALSE(is_update_request(line)) << line;
  }
}

TEST(UpdateDownloadPath, DownloadsThenHomeThenCurrentFolder) {
  FakeWorld world;
  world.home = "/home/u";
  world.downloads = path_from_utf8("/home/u/Téléchargements");
  EXPECT_EQ(update_download_path(world.services), path_from_utf8("/home/u/Téléchargements/AssistantOrvaneWindows.zip"));
  world.downloads.reset();
  EXPECT_EQ(update_download_path(world.services), "/home/u/AssistantOrvaneWindows.zip");
  // Without a home folder the user's folders are unknown, a Downloads setting included.
  world.home.reset();
  world.downloads = "/elsewhere";
  EXPECT_EQ(update_download_path(world.services), std::filesystem::current_path() / "AssistantOrvaneWindows.zip");
}

}  // namespace
}  // namespace orvane
