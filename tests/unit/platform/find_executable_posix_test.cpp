// The executable search on real POSIX folder trees: modes, links, fifos, unreadable folders.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/launcher.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

void make_script(const fs::path& file) {
  fs::create_directories(file.parent_path());
  testing::write_script(file, "#!/bin/sh\nexit 0\n");
}

std::optional<std::string> as_text(const fs::path& file) { return file.string(); }

TEST(FindExecutable, FindsTheProgramDeepInTheTreeWhateverItsCase) {
  TempDir tree;
  fs::create_directories(tree / "a" / "empty");
  make_script(tree / "b" / "c" / "d" / "MyTool");
  EXPECT_EQ(find_executable(tree.path(), "mytool", ""), as_text(tree / "b" / "c" / "d" / "MyTool"));
  EXPECT_EQ(find_executable(tree.path(), "othertool", ""), std::nullopt);
}

TEST(FindExecutable, ReadsFoldersTooLargeForOneListingBatch) {
  TempDir tree;
  for (int i = 0; i < 3000; ++i) testing::write_file(tree / ("some-rather-long-file-name-" + std::to_string(i)), "");
  make_script(tree / "tool");
  EXPECT_EQ(find_executable(tree.path(), "tool", ""), as_text(tree / "tool"));
}

TEST(FindExecutable, AFolderNamedLikeTheProgramIsSearchedNotReturned) {
  TempDir tree;
  make_script(tree / "tool" / "bin" / "tool");
  EXPECT_EQ(find_executable(tree.path(), "tool", ""), as_text(tree / "tool" / "bin" / "tool"));

  TempDir only_folder;
  fs::create_directories(only_folder / "tool" / "share");
  EXPECT_EQ(find_executable(only_folder.path(), "tool", ""), std::nullopt);
}

TEST(FindExecutable, OnlyRegularFilesThatMayBeExecutedMatch) {
  TempDir tree;
  fs::create_directories(tree / "a");
  testing::write_file(tree / "a" / "tool", "#!/bin/sh\n");  // no execute bit, not even for root
  ::chmod((tree / "a" / "tool").c_str(), 0644);
  ::mkfifo((tree / "tool").c_str(), 0755);
  EXPECT_EQ(find_executable(tree.path(), "tool", ""), std::nullopt);

  make_script(tree / "b" / "tool");
  EXPECT_EQ(find_executable(tree.path(), "tool", ""), as_text(tree / "b" / "tool"));
}

TEST(FindExecutable, LinksAreFollowedAndDanglingOnesIgnored) {
  TempDir elsewhere;
  make_script(elsewhere / "programs" / "real-tool");
  make_script(elsewhere / "nested" / "inner" / "tool");

  TempDir tree;
  fs::create_symlink(tree / "missing", tree / "tool");
  EXPECT_EQ(find_executable(tree.path(), "tool", ""), std::nullopt);

  TempDir file_link;
  fs::create_symlink(elsewhere / "programs" / "real-tool", file_link / "tool");
  EXPECT_EQ(find_executable(file_link.path(), "tool", ""), as_text(file_link / "tool"));

  TempDir folder_link;
  fs::create_directory_symlink(elsewhere / "nested", folder_link / "linked");
  EXPECT_EQ(find_executable(folder_link.path(), "tool", ""), as_text(folder_link / "linked" / "inner" / "tool"));

  // The starting folder may be a link itself.
  TempDir root_link;
  fs::create_directory_symlink(elsewhere / "nested", root_link / "root");
  EXPECT_EQ(find_executable(root_link / "root", "tool", ""), as_text(root_link / "root" / "inner" / "tool"));
}

TEST(FindExecutable, LinkCyclesEnd) {
  TempDir tree;
  fs::create_directories(tree / "a" / "b");
  fs::create_directory_symlink(tree.path(), tree / "a" / "b" / "up");
  fs::create_directory_symlink(tree / "a", tree / "a" / "b" / "again");
  fs::create_directory_symlink("loop", tree / "loop");  // a link to itself leads nowhere
  EXPECT_EQ(find_executable(tree.path(), "tool", ""), std::nullopt);

  make_script(tree / "z" / "tool");
  const auto found = find_executable(tree.path(), "tool", "");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->ends_with("/z/tool")) << *found;
}

TEST(FindExecutable, GoesSixtyFourFoldersDeep) {
  TempDir tree;
  fs::path deepest = tree.path();
  for (int depth = 1; depth <= FIND_EXECUTABLE_DEPTH_LIMIT + 1; ++depth) {
    deepest /= "d";
    if (depth == FIND_EXECUTABLE_DEPTH_LIMIT) make_script(deepest / "reachable");
  }
  make_script(deepest / "too-deep");
  EXPECT_EQ(find_executable(tree.path(), "reachable", ""),
            as_text(deepest.parent_path() / "reachable"));
  EXPECT_EQ(find_executable(tree.path(), "too-deep", ""), std::nullopt);
}

TEST(FindExecutable, FoldersThatCannotBeListedGiveNothing) {
  TempDir tree;
  make_script(tree / "file");
  EXPECT_EQ(find_executable(tree / "absent", "tool", ""), std::nullopt);
  EXPECT_EQ(find_executable(tree / "file", "file", ""), std::nullopt);
}

// Root may read every folder whatever its permission bits, so the search runs in a child
// process that gives up root first; as another user it runs directly.
TEST(FindExecutable, UnreadableFoldersAreSkipped) {
  TempDir tree;
  ::chmod(tree.path().c_str(), 0755);
  make_script(tree / "a-locked" / "tool");
  make_script(tree / "b-open" / "tool");
  ::chmod((tree / "b-open").c_str(), 0755);
  ::chmod((tree / "a-locked").c_str(), 0);
  const std::string expected = (tree / "b-open" / "tool").string();

  if (::geteuid() != 0) {
    EXPECT_EQ(find_executable(tree.path(), "tool", ""), expected);
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t NOBODY = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(3);
    const auto found = find_executable(tree.path(), "tool", "");
    ::_exit(!found ? 2 : *found == expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "running as root and unable to drop to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: nothing found, 1: the locked folder's program was found";
}

}  // namespace
}  // namespace orvane
