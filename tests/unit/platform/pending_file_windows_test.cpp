// Pending files on Windows: hidden while written, an ordinary file once in place, and gone
// with the program when the console's window closes in the middle of the writing.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.hpp"
#include "platform/windows/interruption_wake_windows.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

bool hidden(const fs::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

TEST(WindowsPendingFiles, HiddenWhileWrittenNotOnceInPlace) {
  TempDir folder;
  const auto destination = folder / "AssistantOrvaneWindows.zip";
  auto file = create_pending_file(destination);
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(append_to_file(*file, "PK\x03\x04"));
  EXPECT_TRUE(hidden(file->path));
  ASSERT_TRUE(commit_pending_file(*file));
  ASSERT_TRUE(fs::exists(destination));
  EXPECT_FALSE(hidden(destination));
}

// The system ends the program soon after the handler has run, closing its handles without any
// unwinding: the pieces must go with the handles themselves.
TEST(WindowsPendingFiles, PiecesGoWithTheProgramWhenTheConsoleCloses) {
  TempDir folder;
  auto file = create_pending_file(folder / "AssistantOrvaneWindows.zip");
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(append_to_file(*file, "PK\x03\x04"));
  const fs::path piece = file->path;

  remove_pieces_at_end();
  // What the end of the program does to the handle; the unwinding never comes.
  CloseHandle(reinterpret_cast<HANDLE>(file->handle));
  file->handle = -1;
  file->path.clear();

  EXPECT_FALSE(fs::exists(piece)) << piece;
}

}  // namespace
}  // namespace orvane
