// The reminders' file on POSIX: only its owner may read it, and a link in its place is never
// written through.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "session/reminder_store.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

mode_t permissions(const std::filesystem::path& file) {
  struct stat status {};
  EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
  return status.st_mode & 07777;
}

TEST(ReminderFilePosix, OwnerOnlyAndNoLinkFollowed) {
  const testing::TempDir folder;
  const auto file = folder / "rappels";
  const auto elsewhere = folder / "ailleurs";
  testing::write_file(elsewhere, "à garder\n");
  std::filesystem::create_symlink(elsewhere, file);
  std::filesystem::create_symlink(folder / "verrou-ailleurs", folder / "rappels.verrou");

  // The lock file is a link: refused, and nothing is written anywhere.
  EXPECT_FALSE(add_reminder(file, Reminder{"1a", 100, "sortir le linge"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "verrou-ailleurs"));

  std::filesystem::remove(folder / "rappels.verrou");
  EXPECT_TRUE(read_reminder_file(file).empty()) << "a link is no file of ours";
  ASSERT_TRUE(add_reminder(file, Reminder{"1a", 100, "sortir le linge"}));
  EXPECT_EQ(testing::read_file(elsewhere), "à garder\n");
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(permissions(file), 0600);
  EXPECT_EQ(permissions(folder / "rappels.verrou"), 0600);
  ASSERT_EQ(read_reminder_file(file).size(), 1U);
}

}  // namespace
}  // namespace orvane
