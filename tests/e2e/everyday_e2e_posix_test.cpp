// A timer that ends while the user types, at a real terminal: its line shows above the prompt,
// the bell rings, and the text being typed comes back intact.
#include <gtest/gtest.h>

#include "support/pty_session.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::PROMPT;
using testing::PtySession;
using testing::TempDir;

TEST(TimerAtTerminal, RingsAboveThePromptAndKeepsTheTextBeingTyped) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  // Ten times faster: the three seconds end after 0.3 s.
  PtySession terminal(testing::terminal_setup(home.path(), {{testing::TIME_SCALE_VARIABLE, "0.1"}}));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"minuteur thé de 3 secondes"});
  ASSERT_TRUE(terminal.answers("3 s")) << terminal.unconsumed();
  ASSERT_TRUE(terminal.wait_for_editor());
  // Typed, not entered; the cursor moved back into the text.
  terminal.send("6*7");
  terminal.send("\x1b[D\x1b[D");
  ASSERT_TRUE(terminal.wait_for("⏰ Le minuteur thé (3 s) est terminé !")) << terminal.screen();
  ASSERT_TRUE(terminal.wait_for("\a")) << terminal.unconsumed();
  // The prompt again, then the text as it stood.
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.unconsumed();
  ASSERT_TRUE(terminal.wait_for("6*7")) << terminal.unconsumed();
  // Typed at the cursor's place, which came back too.
  terminal.send("0\r");
  EXPECT_TRUE(terminal.answers("60 * 7 = 420")) << terminal.screen();
  EXPECT_EQ(terminal.leave(), 0);
}

// The line and its prompt are taken off the screen before the timer's line is written, over as
// many rows as they took, also when the text wraps.
TEST(TimerAtTerminal, AWrappedLineIsTakenOffWhole) {
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config());
  PtySession terminal(testing::terminal_setup(home.path(), {{testing::TIME_SCALE_VARIABLE, "0.1"}}));
  ASSERT_TRUE(terminal.wait_for(PROMPT)) << terminal.screen();
  terminal.type_line({"minuteur 3 secondes"});
  ASSERT_TRUE(terminal.wait_for_editor());
  // 129 columns of text on a terminal of 120: with the prompt, two rows, the row Enter left and
  // the blank row before the prompt.
  const std::string long_text(129, 'x');
  terminal.send(long_text);
  ASSERT_TRUE(terminal.wait_for("\r\x1b[3A\x1b[J")) << terminal.unconsumed();
  ASSERT_TRUE(terminal.wait_for("⏰ Le minuteur (3 s) est terminé !")) << terminal.unconsumed();
  terminal.send("\r");
  ASSERT_TRUE(terminal.wait_for("(o/n)")) << terminal.unconsumed();
  terminal.type_line({"n"});
  EXPECT_TRUE(terminal.wait_for(PROMPT));
  EXPECT_EQ(terminal.leave(), 0);
}

}  // namespace
}  // namespace orvane
