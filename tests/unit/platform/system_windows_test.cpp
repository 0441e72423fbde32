// The small Windows services: environment, known folders, the browser guard, speech that
// cannot be had, and reading lines from a pipe.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/browser.hpp"
#include "platform/console.hpp"
#include "platform/environment.hpp"
#include "platform/folders.hpp"
#include "platform/speech.hpp"
#include "session/speak.hpp"
#include "support/fake_services.hpp"
#include "support/temp_dir.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// Sets a variable for one test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t buffer[4096];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
    if (length > 0 && length < 4096) saved_ = std::wstring(buffer, length);
    SetEnvironmentVariableW(name, value);
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> saved_;
};

TEST(WindowsEnvironment, ValuesAreUtf8AndBrokenOnesStayInvalid) {
  {
    ScopedVariable set(L"ORVANE_ESSAI", L"Zo\u00E9 \u2728");
    EXPECT_EQ(environment_variable("ORVANE_ESSAI"), "Zoé ✨");
  }
  EXPECT_EQ(environment_variable("ORVANE_ESSAI"), std::nullopt);
  {
    ScopedVariable empty(L"ORVANE_ESSAI", L"");
    EXPECT_EQ(environment_variable("ORVANE_ESSAI"), "");
  }
  {
    const wchar_t broken[] = {L'W', 0xD800, L'x', 0};
    ScopedVariable set(L"ORVANE_ESSAI", broken);
    const auto value = environment_variable("ORVANE_ESSAI");
    ASSERT_TRUE(value);
    EXPECT_FALSE(is_valid_utf8(*value));
  }
}

TEST(WindowsFolders, ProfileFromUserProfileElseTheKnownFolder) {
  {
    ScopedVariable profile(L"USERPROFILE", L"C:\\Users\\Zo\u00E9");
    EXPECT_EQ(system_home_folder(), std::filesystem::path(L"C:\\Users\\Zo\u00E9"));
    EXPECT_EQ(path_to_utf8(*system_home_folder()), "C:\\Users\\Zoé");
  }
  {
    ScopedVariable unset(L"USERPROFILE", nullptr);
    const auto known = system_home_folder();
    ASSERT_TRUE(known);
    EXPECT_TRUE(known->is_absolute()) << known->string();
  }
  const auto downloads = system_downloads_folder();
  ASSERT_TRUE(downloads);
  EXPECT_EQ(downloads->filename(), "Downloads");
}

TEST(WindowsFolders, PrivateFileIsCreatedOrEmptied) {
  testing::TempDir folder;
  const auto file = folder / "assistantorvaneconf.tkt";
  testing::write_file(file, "ancien contenu");
  ASSERT_TRUE(create_owner_only_file(file));
  EXPECT_EQ(testing::read_file(file), "");
  const auto failed = create_owner_only_file(folder / "absent" / "f.tkt");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().ends_with(" (os error 3)")) << failed.error();
}

TEST(WindowsFolders, Utf8PathsKeepTheirAccents) {
  EXPECT_EQ(path_from_utf8("C:\\Users\\Zoé").wstring(), L"C:\\Users\\Zo\u00E9");
  testing::TempDir folder;
  const auto file = folder.path() / path_from_utf8("Téléchargé.txt");
  testing::write_file(file, "x");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / L"T\u00E9l\u00E9charg\u00E9.txt"));
}

TEST(WindowsBrowser, OnlyWebAddressesReachTheShell) {
  for (const char* target : {"C:\\Windows\\System32\\calc.exe", "calc", "file:///C:/Windows/win.ini", "ms-settings:",
                             "javascript:alert(1)", ""}) {
    const auto opened = open_url_in_system_browser(target);
    ASSERT_FALSE(opened) << target;
    EXPECT_EQ(opened.error(), "adresse web attendue (http ou https)");
  }
}

TEST(WindowsSpeech, AVoiceThatCannotSpeakTurnsSpeechOffWithOneNotice) {
  const auto voice = create_system_voice();
  testing::FakeWorld world;
  Session session = world.make_session();
  session.voice = voice ? *voice : Voice{};
  // Probe first: a system with a working voice has nothing to show here.
  if (voice && voice->speak("")) GTEST_SKIP() << "this system's voice speaks";
  speak(session, "Bonjour Marie");
  speak(session, "Au revoir");
  EXPECT_FALSE(session.settings.voice_help);
  const std::string out = world.out.str();
  EXPECT_TRUE(out.starts_with("\n \x1b[38;2;255;85;85mSynthèse vocale indisponible (")) << out;
  EXPECT_TRUE(out.ends_with(") : l'assistant continue sans la voix.\x1b[0m\n")) << out;
  EXPECT_EQ(out.find("Synthèse", 20), std::string::npos) << out;
  EXPECT_TRUE(is_valid_utf8(out));
}

TEST(WindowsConsole, LinesFromAPipeWithTheirBreaksRemoved) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  const HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, read_end);
  const std::string input = "un\r\ndeux\n\nZo\xE9\r\nfin sans saut";
  DWORD written = 0;
  WriteFile(write_end, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  CloseHandle(write_end);
  std::vector<std::optional<std::string>> lines;
  for (int i = 0; i < 6; ++i) {
    const auto line = read_console_line();
    ASSERT_TRUE(line) << line.error();
    lines.push_back(*line);
  }
  SetStdHandle(STD_INPUT_HANDLE, saved);
  CloseHandle(read_end);
  const std::vector<std::optional<std::string>> expected{"un", "deux", "", "Zo\uFFFD", "fin sans saut", std::nullopt};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace orvane
