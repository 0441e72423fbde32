// The built Windows program in a console and a process group of its own, its three standard
// streams on pipes: a test writes its input as it goes, reads its output while it runs, and
// presses Ctrl+C as the console delivers it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/eventually.hpp"
#include "support/run_program.hpp"

namespace orvane::testing {

class ConsoleProgram {
 public:
  // Writes `setup.input`; the input stays open until close_input.
  ConsoleProgram(const std::vector<std::string>& command, const ProgramSetup& setup);
  ~ConsoleProgram();  // ends the program when it is still running
  ConsoleProgram(const ConsoleProgram&) = delete;
  ConsoleProgram& operator=(const ConsoleProgram&) = delete;

  void write_input(std::string_view bytes);
  void close_input();

  // Waits until `text` appears on standard output after what the earlier waits found, and
  // moves past it: the same text (a prompt) can be waited for again. False when it has not
  // come within `limit` or the output ended without it.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds limit = EVENTUALLY_LIMIT);
  // Ctrl+C, as the console raises it for the programs attached to it. False when the system
  // refused to raise it.
  bool press_ctrl_c();
  // The exit status, once the outputs have ended; nothing when it still runs after `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = EVENTUALLY_LIMIT);

  std::string out() const;
  std::string err() const;
  // What follows the last text found.
  std::string unconsumed() const;

 private:
  void* process_ = nullptr;
  unsigned long process_id_ = 0;
  void* input_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string out_;
  std::string err_;
  bool out_ended_ = false;
  std::size_t consumed_ = 0;
  std::thread out_reader_;
  std::thread err_reader_;
};

}  // namespace orvane::testing
