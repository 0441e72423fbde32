// Pieces left beside a destination by a program killed while writing: which go, which stay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(PendingFiles, OnlyAbandonedPiecesOfTheSameFileGo) {
  TempDir folder;
  const auto destination = folder / "AssistantOrvaneWindows.zip";
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto piece = [&](const char* name, bool old) {
    const fs::path file = folder / name;
    testing::write_file(file, "morceau");
    if (old) fs::last_write_time(file, an_hour_ago);
    return file;
  };
  const fs::path abandoned[] = {
      piece(".AssistantOrvaneWindows.zip.0badf00d.part", true),
      // Left a moment ago by a run that was ended: nobody holds it, nothing is gained by waiting.
      piece(".AssistantOrvaneWindows.zip.12345678.part", false),
  };
  const fs::path kept[] = {
      piece(".Autre.zip.0badf00d.part", true),                     // another file's
      piece(".AssistantOrvaneWindows.zip.0badf00!.part", true),    // not a tag
      piece(".AssistantOrvaneWindows.zip.0badf00d.part.txt", true),
      piece("AssistantOrvaneWindows.zip", true),
  };
  // A piece its writer still holds stays, however old; on Windows nobody else can even date it.
  auto live = create_pending_file(destination);
  ASSERT_TRUE(live) << live.error();
  ASSERT_TRUE(append_to_file(*live, "en cours"));
  std::error_code undatable;
  fs::last_write_time(live->path, an_hour_ago, undatable);

  remove_abandoned_pieces(destination);

  for (const fs::path& file : abandoned) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(live->path));
  ASSERT_TRUE(commit_pending_file(*live));
  EXPECT_EQ(testing::read_file(destination), "en cours");
}

TEST(PendingFiles, PiecesAreHiddenBesideTheirFileAndNamedByTheirTag) {
  const fs::path folder = fs::path("Téléchargements");
  EXPECT_EQ(pending_name(folder / "AssistantOrvaneWindows.zip", 0x0badf00d),
            folder / ".AssistantOrvaneWindows.zip.0badf00d.part");
  EXPECT_EQ(pending_name("a.zip", 7), fs::path(".a.zip.00000007.part"));
}

}  // namespace
}  // namespace orvane
