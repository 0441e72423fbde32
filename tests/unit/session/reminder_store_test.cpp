// The reminders' file: its lines, a damaged file, and two sessions changing it at once.
#include "session/reminder_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/temp_dir.hpp"

namespace orvane {
namespace {

TEST(ReminderFile, PlaceBesideTheHistory) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "maison";
  const std::filesystem::path state = std::filesystem::temp_directory_path() / "etat";
  EXPECT_EQ(reminder_file_path(std::nullopt, home), home / ".local" / "state" / "orvane" / "rappels");
  EXPECT_EQ(reminder_file_path(state.string(), home), state / "orvane" / "rappels");
  EXPECT_EQ(reminder_file_path(std::string("relatif"), home), home / ".local" / "state" / "orvane" / "rappels");
  EXPECT_FALSE(reminder_file_path(std::nullopt, std::nullopt));
}

TEST(ReminderFile, RoundTripAndDamagedLinesPassedOver) {
  const testing::TempDir folder;
  const auto file = folder / "rappels";
  ASSERT_TRUE(add_reminder(file, Reminder{"1f", 1'797'000'000, "appeler Paul\tà 18 h\nsans faute"}));
  ASSERT_TRUE(add_reminder(file, Reminder{"2e", -5, "très ancien"}));
  auto kept = read_reminder_file(file);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[0].id, "1f");
  EXPECT_EQ(kept[0].due, 1'797'000'000);
  EXPECT_EQ(kept[0].text, "appeler Paul à 18 h sans faute");
  EXPECT_EQ(kept[1].due, -5);

  // Whatever else the file holds (a hand edit, a torn write of an older version) is skipped.
  testing::write_file(file, testing::read_file(file) +
                                "\n"
                                "pas de tabulation\n"
                                "zz\t100\tidentité hors hexadécimal\n"
                                "3c\tdemain\theure illisible\n"
                                "4d\t100\t\n"
                                "5a\t99999999999999999999999\ttrop grand\n"
                                "6b\t200\tbien formé\r\n"
                                "\xff\xfe\t\t\n");
  kept = read_reminder_file(file);
  ASSERT_EQ(kept.size(), 3U);
  EXPECT_EQ(kept[2].text, "bien formé");

  // The next change keeps the good lines only.
  const auto taken = take_reminders_due(file, 250);
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->size(), 2U);
  EXPECT_EQ((*taken)[0].id, "2e");
  EXPECT_EQ((*taken)[1].id, "6b");
  EXPECT_EQ(testing::read_file(file), "1f\t1797000000\tappeler Paul à 18 h sans faute\n");
}

TEST(ReminderFile, SoonestFirstAndTiesKeepTheirOrder) {
  std::vector<Reminder> reminders{{"a", 30, "trois"}, {"b", 10, "un"}, {"c", 30, "quatre"}, {"d", -1, "zéro"},
                                  {"e", 10, "deux"}};
  order_by_due(reminders);
  std::vector<std::string> ids;
  for (const Reminder& reminder : reminders) ids.push_back(reminder.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"d", "b", "e", "a", "c"}));
}

TEST(ReminderFile, MissingOrUnreadableIsEmpty) {
  const testing::TempDir folder;
  EXPECT_TRUE(read_reminder_file(folder / "absent").empty());
  std::filesystem::create_directory(folder / "dossier");
  EXPECT_TRUE(read_reminder_file(folder / "dossier").empty());
  const auto removed = remove_reminders(folder / "absent", std::vector<std::string>{"1a"});
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->empty());
}

TEST(ReminderFile, TakenIdentityGetsTheNextFreeOne) {
  const testing::TempDir folder;
  const auto file = folder / "rappels";
  const auto first = add_reminder(file, Reminder{"00000000000000aa", 10, "un"});
  const auto second = add_reminder(file, Reminder{"00000000000000aa", 20, "deux"});
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  const auto removed = remove_reminders(file, std::vector<std::string>{*second});
  ASSERT_TRUE(removed);
  ASSERT_EQ(removed->size(), 1U);
  EXPECT_EQ((*removed)[0].text, "deux");
}

// Two sessions add and remove at once, each on its own lock handle: no change of one is lost
// to the other's write.
TEST(ReminderFile, TwoSessionsAtOnceLoseNothing) {
  const testing::TempDir folder;
  const auto file = folder / "orvane" / "rappels";
  constexpr int EACH = 40;
  auto session = [&file](char tag) {
    for (int i = 0; i < EACH; ++i) {
      const std::string id = std::string(1, tag) + std::to_string(i);
      ASSERT_TRUE(add_reminder(file, Reminder{id, i, "rappel " + id}));
      // Every other one is taken back at once.
      if (i % 2 == 1) {
        const auto removed = remove_reminders(file, std::vector<std::string>{id});
        ASSERT_TRUE(removed);
        EXPECT_EQ(removed->size(), 1U) << id;
      }
    }
  };
  std::thread first(session, 'a');
  std::thread second(session, 'b');
  first.join();
  second.join();
  const auto kept = read_reminder_file(file);
  EXPECT_EQ(kept.size(), static_cast<std::size_t>(EACH));
  for (const char tag : {'a', 'b'}) {
    for (int i = 0; i < EACH; i += 2) {
      const std::string id = std::string(1, tag) + std::to_string(i);
      EXPECT_EQ(std::ranges::count(kept, id, &Reminder::id), 1) << id;
    }
  }
}

}  // namespace
}  // namespace orvane
