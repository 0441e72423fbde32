// Runs the built assistant on a pseudo-terminal, as someone typing at a real terminal would.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::testing {

class PtySession {
 public:
  // HOME, TERM and the rest come from `environment` only (besides PATH, which is inherited
  // unless `environment` gives it).
  PtySession(const std::map<std::string, std::string>& environment, const std::filesystem::path& working_folder);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types the bytes, as keys.
  void send(std::string_view keys);
  // Reads the screen until `text` appears after what earlier waits consumed, and consumes up
  // to its end; false when it has not appeared within `limit`.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(15));
  // The status once the program has ended (128 + signal when a signal ended it).
  std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(15));

  // Everything the program wrote so far, and what is still unconsumed.
  const std::string& screen() const { return screen_; }
  std::string_view unconsumed() const { return std::string_view(screen_).substr(consumed_); }

 private:
  bool read_some(std::chrono::milliseconds limit);

  int master_ = -1;
  int pid_ = -1;
  std::optional<int> status_{};
  std::string screen_{};
  std::size_t consumed_ = 0;
};

}  // namespace orvane::testing
