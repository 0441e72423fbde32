// The Downloads folder as the desktop's user-dirs.dirs names it.
#include "platform/posix/user_dirs_posix.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

struct UserDirsCase {
  std::string name;
  std::string contents;
  std::optional<std::string> expected;  // the folder, for a home of /home/zoé
};

void PrintTo(const UserDirsCase& row, std::ostream* out) { *out << row.name; }

class UserDirs : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirs, ReadsTheDownloadsLineAsItsFormatDefines) {
  const UserDirsCase& row = GetParam();
  const auto found = downloads_from_user_dirs(row.contents, "/home/zoé");
  if (!row.expected) {
    EXPECT_FALSE(found) << found->string();
  } else {
    ASSERT_TRUE(found);
    EXPECT_EQ(found->string(), *row.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UserDirs,
    ::testing::ValuesIn(std::vector<UserDirsCase>{
        {"HomeRelative", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                         "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", "/home/zoé/Téléchargements"},
        {"Absolute", "XDG_DOWNLOAD_DIR=\"/srv/partage/reçus\"\n", "/srv/partage/reçus"},
        {"HomeItself", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "/home/zoé"},
        {"HomeWithoutSlash", "XDG_DOWNLOAD_DIR=\"$HOME\"\n", "/home/zoé"},
        {"EscapedQuote", "XDG_DOWNLOAD_DIR=\"$HOME/Mes \\\"fichiers\\\"\"\n", "/home/zoé/Mes \"fichiers\""},
        {"EscapedBackslash", "XDG_DOWNLOAD_DIR=\"$HOME/a\\\\b\"\n", "/home/zoé/a\\b"},
        {"EscapedDollar", "XDG_DOWNLOAD_DIR=\"$HOME/\\$HOME prix\"\n", "/home/zoé/$HOME prix"},
        {"AllThreeInAnAbsolutePath", "XDG_DOWNLOAD_DIR=\"/d/\\$1 \\\\ \\\"x\\\"\"\n", "/d/$1 \\ \"x\""},
        // Only those three: any other backslash is a character of the name.
        {"OtherBackslashKept", "XDG_DOWNLOAD_DIR=\"$HOME/a\\nb\"\n", "/home/zoé/a\\nb"},
        {"TextAfterTheClosingQuoteIgnored", "XDG_DOWNLOAD_DIR=\"$HOME/Reçus\"  # le mien\n", "/home/zoé/Reçus"},
        {"CrLfAndIndent", "  XDG_DOWNLOAD_DIR=\"$HOME/Reçus\"\r\n", "/home/zoé/Reçus"},
        {"UnquotedKeptLeniently", "XDG_DOWNLOAD_DIR=$HOME/Reçus\n", "/home/zoé/Reçus"},
        {"LastLineCounts", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n", "/home/zoé/b"},
        {"UnusableLineKeepsTheEarlierOne", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"relatif\"\n",
         "/home/zoé/a"},
        {"RelativeRefused", "XDG_DOWNLOAD_DIR=\"Téléchargements\"\n", std::nullopt},
        {"OtherVariableRefused", "XDG_DOWNLOAD_DIR=\"$HOMEDIR/x\"\n", std::nullopt},
        {"NoClosingQuote", "XDG_DOWNLOAD_DIR=\"$HOME/Reçus\n", std::nullopt},
        {"CommentedOut", "# XDG_DOWNLOAD_DIR=\"$HOME/Reçus\"\n", std::nullopt},
        {"Empty", "", std::nullopt},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orvane
