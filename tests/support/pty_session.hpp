// The built assistant at a pseudo-terminal, typed at as a person would. Every wait is for an
// event (a text on the screen, the line editor taking the terminal, the program's end) through
// eventually(), never for a fixed time.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/eventually.hpp"
#include "support/run_program.hpp"

namespace orvane::testing {

// The prompt as the editor draws it for quiet_config()'s user: the name in blue bold. The
// session's screen is the raw bytes of the terminal.
inline constexpr std::string_view PROMPT = "\x1b[1;34mMarie: ";

// A run at a terminal: `home` as HOME and as the working folder, TERM=xterm, no LANG (the editor
// finds a UTF-8 character type by itself), then `extra`. It keeps the program's real durations:
// its tests watch what the program shows while it waits.
ProgramSetup terminal_setup(const std::filesystem::path& home, std::map<std::string, std::string> extra = {});

class PtySession {
 public:
  // Starts the built program, with `arguments` after its name, on a new terminal of 120 columns
  // and 40 rows.
  explicit PtySession(const ProgramSetup& setup, const std::vector<std::string>& arguments = {});
  ~PtySession();  // kills the program when it is still running
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }

  // Types the bytes, as keys, whatever the terminal's mode.
  void send(std::string_view keys);
  // Reads the screen until `text` appears after what earlier waits consumed, and consumes up
  // to its end; false when it has not appeared within `limit` or the program ended without it.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit = EVENTUALLY_LIMIT);
  // Waits until the line editor has taken the terminal out of its line mode (no ICANON, no
  // ECHO). It draws the prompt a moment before: a key sent in between would be the terminal's
  // own (Ctrl+R reprints the line, Ctrl+D ends the input, Backspace erases in the kernel).
  bool wait_for_editor(std::chrono::milliseconds limit = EVENTUALLY_LIMIT);
  // Once the editor has the terminal, types the groups of keys one after the other, then
  // Enter. The editor reads keys in order, so no group waits for the one before; only a lone
  // Esc is told from the start of a key's sequence by the silence after it, and a test that
  // types one waits for its effect before typing on.
  void type_line(const std::vector<std::string_view>& groups);
  // `answer` appears, then the next prompt.
  ::testing::AssertionResult answers(std::string_view answer);
  // Ctrl+D on the empty line once the editor has the terminal, as the end of input; the status
  // the program ends with.
  std::optional<int> leave();
  // The status once the program has ended (128 + signal when a signal ended it).
  std::optional<int> wait_exit(std::chrono::milliseconds limit = EVENTUALLY_LIMIT);

  // Everything the program wrote so far, and what is still unconsumed.
  const std::string& screen() const { return screen_; }
  std::string_view unconsumed() const { return std::string_view(screen_).substr(consumed_); }

 private:
  // Reads what the terminal holds and notes the program's end; never waits.
  void pump();
  bool editor_has_terminal() const;

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_{};
  std::string screen_{};
  std::size_t consumed_ = 0;
};

}  // namespace orvane::testing
