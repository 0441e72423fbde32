// Help-page tests run in a fresh working folder each, since the page goes to the current one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"

namespace orvane::testing {

class InFreshWorkingFolder : public ::testing::Test {
 protected:
  InFreshWorkingFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.path());
  }
  ~InFreshWorkingFolder() override { std::filesystem::current_path(previous_); }

  TempDir folder_;
  std::filesystem::path previous_;
  FakeWorld world_;
};

// A failure line as the help page prints it: on a line of its own, in basic red.
inline std::string red(std::string_view text) { return "\n \x1b[31m" + std::string(text) + "\x1b[0m\n"; }

}  // namespace orvane::testing
