// The texts of the spinner and of the progress bar.
#include <gtest/gtest.h>

#include <string>

#include "session/wait_indicator.hpp"
#include "unicode/text_layout.hpp"

namespace orvane {
namespace {

using std::chrono::milliseconds;

TEST(SpinnerLine, ShowsTheFrameTheLabelAndTheWholeSeconds) {
  EXPECT_EQ(spinner_line("Connexion au service météo…", milliseconds(3000)), "⠋ Connexion au service météo… 3 s");
  EXPECT_EQ(spinner_line("Connexion au service météo…", milliseconds(3999)), "⠏ Connexion au service météo… 3 s");
  // The frame turns every tenth of a second and comes round after ten.
  EXPECT_EQ(spinner_line("x", milliseconds(1100)), "⠙ x 1 s");
  EXPECT_EQ(spinner_line("x", milliseconds(1750)), "⠧ x 1 s");
  EXPECT_EQ(spinner_line("x", milliseconds(2000)), "⠋ x 2 s");
}

TEST(SpinnerLine, NarrowTerminalsGetAShorterLabelAndNeverAWrappedLine) {
  const std::string_view label = "Connexion au service météo…";
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 80), "⠋ Connexion au service météo… 3 s");
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 34), "⠋ Connexion au service météo… 3 s");
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 33), "⠋ Connexion au service mété… 3 s");
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 20), "⠋ Connexion au… 3 s");
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 18), "⠋ Connexion… 3 s") << "no space before the ellipsis";
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 10), "⠋ Co… 3 s");
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 8), "⠋ 3 s");
  EXPECT_EQ(spinner_line(label, milliseconds(3000), 3), "⠋ ");

  // Short of the last column whatever the width, the label's characters wide or not.
  for (const std::string_view text : {label, std::string_view("Météo à 東京 et à Zürich…"), std::string_view("x")}) {
    for (const milliseconds elapsed : {milliseconds(1000), milliseconds(754'000)}) {
      for (std::size_t width = 10; width <= 40; ++width) {
        const std::string line = spinner_line(text, elapsed, width);
        SCOPED_TRACE(line);
        EXPECT_LT(display_width(line), width);
        EXPECT_TRUE(line.ends_with(" " + std::to_string(elapsed.count() / 1000) + " s"));
      }
    }
  }
}

TEST(ProgressLine, NarrowTerminalsGetItCutShortOfTheLastColumn) {
  constexpr std::uint64_t MIB = 1024 * 1024;
  for (std::size_t width = 10; width <= 40; ++width) {
    for (const std::uint64_t expected : {8 * MIB, std::uint64_t{0}}) {
      const std::string line = progress_line(2 * MIB, expected, milliseconds(2000), width);
      SCOPED_TRACE(line);
      EXPECT_LT(display_width(line), width);
      EXPECT_TRUE(progress_line(2 * MIB, expected, milliseconds(2000)).starts_with(line));
    }
  }
}

struct ProgressCase {
  const char* name;
  std::uint64_t received;
  std::uint64_t expected;
  milliseconds elapsed;
  std::string line;
};

TEST(ProgressLine, BarPercentSizesRateAndTimeLeft) {
  constexpr std::uint64_t MIB = 1024 * 1024;
  const std::vector<ProgressCase> cases{
      {"a quarter in two seconds", 2 * MIB, 8 * MIB, milliseconds(2000),
       "█████░░░░░░░░░░░░░░░  25 %  2,0 / 8,0 Mio  1,0 Mio/s  reste 6 s"},
      {"nothing yet", 0, 8 * MIB, milliseconds(1000), "░░░░░░░░░░░░░░░░░░░░   0 %  0,0 / 8,0 Mio  0,0 Mio/s"},
      {"complete", 8 * MIB, 8 * MIB, milliseconds(4000),
       "████████████████████ 100 %  8,0 / 8,0 Mio  2,0 Mio/s  reste 0 s"},
      {"minutes left", MIB, 100 * MIB, milliseconds(1000),
       "░░░░░░░░░░░░░░░░░░░░   1 %  1,0 / 100,0 Mio  1,0 Mio/s  reste 1 min 39 s"},
      {"unknown size", 3 * MIB / 2, 0, milliseconds(3000), "⠋ 1,5 Mio reçus  0,5 Mio/s"},
      // A server that announced less than it sent has no size worth showing.
      {"more than announced", 2 * MIB, MIB, milliseconds(1000), "⠋ 2,0 Mio reçus  2,0 Mio/s"},
  };
  for (const ProgressCase& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(progress_line(test.received, test.expected, test.elapsed), test.line);
  }
}

TEST(WaitIndicator, DroppingItStopsItOnceAndServicesWithoutOneShowNothing) {
  int stops = 0;
  {
    WaitIndicator first([&] { ++stops; });
    WaitIndicator moved = std::move(first);
    moved.finish();
    moved.finish();
  }
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace orvane
