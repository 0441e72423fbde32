// Running a program on Windows with CreateProcessW, pipes on its three standard streams.
#include "support/run_program.hpp"
#include "support/console_program.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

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

// Wine's own exports tell it apart from Windows.
bool under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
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

bool opener_can_be_stood_in() { return under_wine(); }

ConsoleProgram::ConsoleProgram(const std::vector<std::string>& command, const ProgramSetup& setup) {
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
  // A console without a window, and a group of its own that a Ctrl+C can be raised in.
  const DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW;
  const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, environment.data(),
                                      folder.empty() ? nullptr : folder.c_str(), &startup, &started);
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
  process_ = started.hProcess;
  process_id_ = started.dwProcessId;
  input_ = in.ours;
  const auto reader = [this](HANDLE handle, std::string& into, bool is_out) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      const std::lock_guard lock(mutex_);
      into.append(buffer, got);
      changed_.notify_all();
    }
    CloseHandle(handle);
    const std::lock_guard lock(mutex_);
    if (is_out) out_ended_ = true;
    changed_.notify_all();
  };
  out_reader_ = std::thread(reader, out.ours, std::ref(out_), true);
  err_reader_ = std::thread(reader, err.ours, std::ref(err_), false);
  write_input(setup.input);
}

ConsoleProgram::~ConsoleProgram() {
  close_input();
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 137);
    WaitForSingleObject(process_, INFINITE);
  }
  out_reader_.join();
  err_reader_.join();
  CloseHandle(process_);
}

void ConsoleProgram::write_input(std::string_view bytes) {
  DWORD put = 0;
  while (input_ != nullptr && !bytes.empty() &&
         WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr))
    bytes.remove_prefix(put);
}

void ConsoleProgram::close_input() {
  if (input_ != nullptr) CloseHandle(std::exchange(input_, nullptr));
}

bool ConsoleProgram::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  std::size_t found = std::string::npos;
  const bool seen = changed_.wait_for(lock, limit, [&] {
    found = out_.find(text, consumed_);
    return found != std::string::npos || out_ended_;
  });
  if (!seen || found == std::string::npos) return false;
  consumed_ = found + text.size();
  return true;
}

// The test borrows the program's console for a moment: a process raises Ctrl+C only in the
// console it is attached to, and ignores it itself. Windows delivers a Ctrl+C only to the whole
// console (group 0); Wine only to the group named, the program's own.
bool ConsoleProgram::press_ctrl_c() {
  static std::mutex console;
  const std::lock_guard lock(console);
  FreeConsole();
  if (!AttachConsole(process_id_)) return false;
  SetConsoleCtrlHandler(nullptr, TRUE);
  const BOOL raised = GenerateConsoleCtrlEvent(CTRL_C_EVENT, under_wine() ? process_id_ : 0);
  FreeConsole();
  return raised != 0;
}

std::optional<int> ConsoleProgram::wait_exit(std::chrono::milliseconds limit) {
  if (WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return out_ended_; });
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return static_cast<int>(code);
}

std::string ConsoleProgram::out() const {
  const std::lock_guard lock(mutex_);
  return out_;
}

std::string ConsoleProgram::err() const {
  const std::lock_guard lock(mutex_);
  return err_;
}

std::string ConsoleProgram::unconsumed() const {
  const std::lock_guard lock(mutex_);
  return out_.substr(std::min(consumed_, out_.size()));
}

}  // namespace orvane::testing
