// The command history: which lines are kept, where, and how many.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <span>
#include <thread>

#include "platform/folders.hpp"
#include "session/history.hpp"
#include "session/session.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;
using testing::TempDir;

constexpr std::string_view KEY = "0123456789abcdef0123456789abcdef";

TEST(MayRemember, KeepsOrdinaryLinesButNeverTheKeyNorBlankOnes) {
  EXPECT_TRUE(may_remember("météo à Pau", KEY));
  EXPECT_FALSE(may_remember("", KEY));
  EXPECT_FALSE(may_remember("   ", KEY));
  EXPECT_FALSE(may_remember(std::string("ma clé est ") + std::string(KEY), KEY));
  EXPECT_FALSE(may_remember("0123456789ABCDEF0123456789ABCDEF", KEY)) << "the key in capitals is the key";
  // Without a real key there is nothing to hide, not even a run of zeros.
  EXPECT_TRUE(may_remember("000000000000000", "000000000000000"));
  EXPECT_TRUE(may_remember("2+2", ""));
}

TEST(HistoryFilePath, FollowsXdgStateHomeElseTheHomeFolder) {
  TempDir base;  // an absolute path on every system
  FakeWorld world;
  world.home = base / "marie";
  const auto in_home = base / "marie" / ".local" / "state" / "orvane" / "historique";
  EXPECT_EQ(history_file_path(world.services), in_home);
  const auto state = base.path() / path_from_utf8("état");
  world.environment["XDG_STATE_HOME"] = path_to_utf8(state);
  EXPECT_EQ(history_file_path(world.services), state / "orvane" / "historique");
  // A relative path would depend on the folder the program was started in.
  world.environment["XDG_STATE_HOME"] = "etat";
  EXPECT_EQ(history_file_path(world.services), in_home);
  world.home.reset();
  EXPECT_FALSE(history_file_path(world.services));
}

TEST(HistoryFile, AddedToAndReadBackToTheLastThousandLines) {
  TempDir folder;
  const auto file = folder / "etat" / "orvane" / "historique";
  std::vector<std::string> lines;
  for (int i = 0; i < 1200; ++i) lines.push_back("ligne " + std::to_string(i));
  ASSERT_TRUE(add_to_history_file(file, lines));
  // Beside the file only the lock's own file: no piece of the write is left.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"historique", "historique.verrou"}));
  const auto read = read_history_file(file);
  ASSERT_EQ(read.size(), HISTORY_LIMIT);
  EXPECT_EQ(read.front(), "ligne 200");
  EXPECT_EQ(read.back(), "ligne 1199");
}

TEST(HistoryFile, SkipsBlankLinesAndRepairsBrokenText) {
  TempDir folder;
  const auto file = folder / "historique";
  std::ofstream(file, std::ios::binary) << "heure\r\n\n2+2\nvalid\xff\n";
  EXPECT_EQ(read_history_file(file), (std::vector<std::string>{"heure", "2+2", "valid\xEF\xBF\xBD"}));
  EXPECT_TRUE(read_history_file(folder / "absent").empty());
}

TEST(CommandHistory, KeptLinesReachTheEditorAndTheFileButNotTheKey) {
  TempDir home;
  FakeWorld world;
  world.home = home.path();
  std::vector<std::string> editor;
  world.services.remember_line = [&](std::string_view line) { editor.emplace_back(line); };
  const auto file = home / ".local" / "state" / "orvane" / "historique";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "heure\n";

  Session session = world.make_session();
  session.settings.api_key = std::string(KEY);
  open_history(session, true);
  remember_command_line(session, "  2+2  ");
  remember_command_line(session, "2+2");
  remember_command_line(session, std::string("apikey ") + std::string(KEY));
  EXPECT_EQ(editor, (std::vector<std::string>{"heure", "2+2", "2+2"}));
  // The file keeps a line that repeats the one before once, as the terminal's editor does.
  EXPECT_EQ(read_history_file(file), (std::vector<std::string>{"heure", "2+2"}));
}

// A session at a terminal: its editor, and the history it keeps in `home`.
struct TypingSession {
  explicit TypingSession(const std::filesystem::path& home) {
    world.home = home;
    world.services.remember_line = [this](std::string_view line) { editor.emplace_back(line); };
    open_history(session, true);
  }
  void type(std::string_view line) { remember_command_line(session, line); }

  FakeWorld world;
  std::vector<std::string> editor;
  Session session = world.make_session();
};

TEST(CommandHistory, TwoSessionsAtOnceKeepEachOthersLines) {
  TempDir home;
  const auto file = home / ".local" / "state" / "orvane" / "historique";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "avant\n";
  TypingSession first(home.path());
  TypingSession second(home.path());
  first.type("1+1");
  second.type("météo à Pau");
  first.type("2+2");
  second.type("heure");
  second.type("heure");
  first.type("heure");
  EXPECT_EQ(read_history_file(file),
            (std::vector<std::string>{"avant", "1+1", "météo à Pau", "2+2", "heure"}));
  // Each editor recalls its own lines; the next session recalls them all.
  EXPECT_EQ(first.editor, (std::vector<std::string>{"avant", "1+1", "2+2", "heure"}));
  TypingSession third(home.path());
  EXPECT_EQ(third.editor, read_history_file(file));
}

TEST(HistoryFile, WritersAtTheSameTimeLoseNoLine) {
  TempDir folder;
  const auto file = folder / "historique";
  constexpr int LINES = 60;
  const auto write_lines = [&](std::string_view who) {
    for (int i = 0; i < LINES; ++i) {
      const std::string line = std::string(who) + " " + std::to_string(i);
      EXPECT_TRUE(add_to_history_file(file, std::span(&line, 1)));
    }
  };
  std::thread first(write_lines, "un");
  std::thread second(write_lines, "deux");
  first.join();
  second.join();
  const auto kept = read_history_file(file);
  EXPECT_EQ(kept.size(), 2u * LINES);
  for (const std::string_view who : {"un", "deux"}) {
    std::vector<std::string> own;
    for (const std::string& line : kept)
      if (line.starts_with(std::string(who) + " ")) own.push_back(line);
    ASSERT_EQ(own.size(), static_cast<std::size_t>(LINES)) << who;
    for (int i = 0; i < LINES; ++i) EXPECT_EQ(own[static_cast<std::size_t>(i)], std::string(who) + " " + std::to_string(i));
  }
}

TEST(CommandHistory, TurnedOffOrWithoutEditorNothingIsReadOrWritten) {
  TempDir home;
  FakeWorld world;
  world.home = home.path();
  std::vector<std::string> editor;
  world.services.remember_line = [&](std::string_view line) { editor.emplace_back(line); };
  Session off = world.make_session();
  open_history(off, false);
  remember_command_line(off, "2+2");
  // The line still serves Up in this run, but no file appears.
  EXPECT_EQ(editor, std::vector<std::string>{"2+2"});
  EXPECT_FALSE(std::filesystem::exists(home / ".local"));

  FakeWorld piped;
  piped.home = home.path();
  Session plain = piped.make_session();
  open_history(plain, true);
  remember_command_line(plain, "2+2");
  EXPECT_FALSE(std::filesystem::exists(home / ".local"));
}

}  // namespace
}  // namespace orvane
