// The name rule of the executable search, the same on every system.
#include <gtest/gtest.h>

#include "platform/launcher.hpp"

namespace orvane {
namespace {

struct NameCase {
  std::string_view file_name;
  std::string_view name;
  std::string_view extension;
  bool matches;
};

TEST(ExecutableName, CaseRulesOfBothSystems) {
  const NameCase cases[] = {
      {"Steam.exe", "steam", ".exe", true},
      {"steam.exe", "STEAM", ".exe", true},
      {"STEAM.EXE", "steam", ".exe", false},  // the listed name must end in ".exe" exactly
      {"steam.EXE", "steam", ".exe", false},
      {"steam.exe.lnk", "steam", ".exe", false},
      {"steam", "steam", ".exe", false},
      {"steam.exe", "steam.exe", ".exe", false},
      {"discord stp.exe", "discord stp", ".exe", true},
      {"ÉDITEUR.exe", "éditeur", ".exe", true},
      {"\u212A.exe", "k", ".exe", true},  // the Kelvin sign lower-cases to an ASCII k
      {"k.exe", "\u212A", ".exe", true},
      {"caf\xE9.exe", "caf\uFFFD", ".exe", true},  // bytes that are not UTF-8 read as U+FFFD
      {"Firefox", "firefox", "", true},
      {"firefox", "FireFox", "", true},
      {"firefox-esr", "firefox", "", false},
      {"firefo", "firefox", "", false},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(executable_name_matches(c.file_name, c.name, c.extension), c.matches)
        << c.file_name << " / " << c.name << " / " << c.extension;
}

}  // namespace
}  // namespace orvane
