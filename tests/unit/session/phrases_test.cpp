// The assistant's small talk tables.
#include <gtest/gtest.h>

#include <set>

#include "session/phrases.hpp"
#include "support/fake_services.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;

TEST(PhraseTables, EveryRowCanBeChosen) {
  FakeWorld world;
  for (std::uint64_t i = 0; i < JOKE_ANSWERS.size(); ++i) world.random_values.push_back(i);
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < JOKE_ANSWERS.size(); ++i) seen.insert(choose(world.services, JOKE_ANSWERS));
  EXPECT_EQ(seen.size(), JOKE_ANSWERS.size());
  EXPECT_EQ(GREETING_PROMPTS[18], "Salut ! Alors, on commence ? Qu’est-ce que je peux faire pour toi aujourd’hui");
  EXPECT_EQ(JOKE_ANSWERS[2], "Une légende... mais dans l'autre sens.");
}

}  // namespace
}  // namespace orvane
