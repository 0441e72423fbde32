// Running a program on Windows with CreateProcessW, pipes on its three standard streams.
#include "support/run_program.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <thread>

#include "platform/windows/command_line_windows.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane::testing {
namespace {

// The system's own variables that a program needs to start and to find its folders.
constexpr std::array<std::wstring_view, 22> KEPT_VARIABLES{
    L"ALLUSERSPROFILE", L"APPDATA",        L"COMMONPROGRAMFILES", L"COMPUTERNAME", L"COMSPEC",
    L"LOCALAPPDATA",    L"NUMBER_OF_PROCESSORS", L"OS",           L"PATHEXT",      L"PROCESSOR_ARCHITECTURE",
    L"PROGRAMDATA",     L"PROGRAMFILES",   L"PROGRAMW6432",       L"PUBLIC",       L"SYSTEMDRIVE",
    L"SYSTEMROOT",      L"TEMP",           L"TMP",                L"USERDOMAIN",   L"USERNAME",
    L"WINDIR",          L"WINEPREFIX",
};

std::wstring upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(towupper(c)); });
  return text;
}

// Names compare without case on Windows; the block is sorted as the system expects.
std::wstring environment_block(const ProgramSetup& setup) {
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> variables;
  auto set = [&variables](std::wstring name, std::wstring value) {
    const std::wstring key = upper(name);
    variables[key] = {std::move(name), std::move(value)};
  };
  if (wchar_t* inherited = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring_view text(entry);
      const std::size_t equals = text.find(L'=', 1);
      if (equals == std::wstring_view::npos) continue;
      const std::wstring name(text.substr(0, equals));
      if (std::find(KEPT_VARIABLES.begin(), KEPT_VARIABLES.end(), upper(name)) != KEPT_VARIABLES.end())
        set(name, std::wstring(text.substr(equals + 1)));
    }
    FreeEnvironmentStringsW(inherited);
  }
  std::wstring path;
  for (const auto& folder : setup.path_first) path += folder.wstring() + L";";
  std::wstring inherited_path(32768, L'\0');
  inherited_path.resize(GetEnvironmentVariableW(L"PATH", inherited_path.data(), static_cast<DWORD>(inherited_path.size())));
  set(L"PATH", path + inherited_path);
  for (const auto& [name, value] : setup.environment) {
    set(to_utf16(name), to_utf16(value));
    if (name == "HOME" && !setup.environment.contains("USERPROFILE")) set(L"USERPROFILE", to_utf16(value));
  }
  if (!setup.environment.contains(TIME_SCALE_VARIABLE)) set(to_utf16(TIME_SCALE_VARIABLE), to_utf16(QUICK_TIME_SCALE));
  std::wstring block;
  for (const auto& [key, entry] : variables) block += entry.first + L"=" + entry.second + L'\0';
  block += L'\0';
  return block;
}

struct Pipe {
  HANDLE ours = nullptr;
  HANDLE theirs = nullptr;
};

// One end for the child (inheritable), the other for us (not inherited).
Pipe make_pipe(bool child_reads) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) throw std::runtime_error("CreatePipe failed");
  Pipe pipe{child_reads ? write_end : read_end, child_reads ? read_end : write_end};
  SetHandleInformation(pipe.ours, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

void drain(HANDLE handle, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
  CloseHandle(handle);
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& command, const ProgramSetup& setup) {
  const Pipe in = make_pipe(true);
  const Pipe out = make_pipe(false);
  const Pipe err = make_pipe(false);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.theirs;
  startup.hStdOutput = out.theirs;
  startup.hStdError = err.theirs;
  std::wstring line = command_line(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
  std::wstring environment = environment_block(setup);
  const std::wstring folder = setup.working_folder.empty() ? std::wstring() : setup.working_folder.wstring();
  PROCESS_INFORMATION started{};
  const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                      environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup, &started);
  CloseHandle(in.theirs);
  CloseHandle(out.theirs);
  CloseHandle(err.theirs);
  if (!created) {
    CloseHandle(in.ours);
    CloseHandle(out.ours);
    CloseHandle(err.ours);
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }
  CloseHandle(started.hThread);

  ProgramRun run;
  std::thread reader([&] { drain(out.ours, run.out); });
  std::thread error_reader([&] { drain(err.ours, run.err); });
  std::thread writer([&] {
    std::string_view left = setup.input;
    DWORD put = 0;
    while (!left.empty() && WriteFile(in.ours, left.data(), static_cast<DWORD>(left.size()), &put, nullptr))
      left.remove_prefix(put);
    CloseHandle(in.ours);
  });
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(setup.time_limit).count();
  if (WaitForSingleObject(started.hProcess, static_cast<DWORD>(limit)) == WAIT_TIMEOUT) {
    TerminateProcess(started.hProcess, 137);
    WaitForSingleObject(started.hProcess, INFINITE);
  }
  writer.join();
  reader.join();
  error_reader.join();
  DWORD code = 0;
  GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hProcess);
  run.status = static_cast<int>(code);
  return run;
}

bool opener_can_be_stood_in() {
  // Wine's own exports tell it apart from Windows.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace orvane::testing
