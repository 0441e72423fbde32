// Starting processes on Windows with CreateProcessW. The command line is built from the
// argument vector with the quoting rules that the C runtime's parser undoes, so each argument
// reaches the program exactly as given; no shell ever reads it.
#include "platform/os_error.hpp"
#include "platform/process.hpp"

#include <windows.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "platform/windows/command_line_windows.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {
namespace {

// Processes started and not yet released, by process id.
struct Children {
  std::mutex mutex;
  std::map<long long, HANDLE> handles;
};

Children& children() {
  static Children table;
  return table;
}

void append_quoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them: then each one is doubled.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring command_line(const std::string& program, const std::vector<std::string>& arguments) {
  std::wstring line;
  append_quoted(line, to_utf16(program));
  for (const auto& argument : arguments) {
    line += L' ';
    append_quoted(line, to_utf16(argument));
  }
  return line;
}

namespace {

struct SystemWords {
  DWORD code;
  std::string_view words;
};

// The codes a user meets, in French whatever the language of the system: its own words for the
// rest (they are French on a French system).
constexpr std::array SYSTEM_WORDS{
    SystemWords{ERROR_FILE_NOT_FOUND, "Aucun fichier ou dossier de ce nom"},
    SystemWords{ERROR_PATH_NOT_FOUND, "Chemin d’accès introuvable"},
    SystemWords{ERROR_ACCESS_DENIED, "Accès refusé"},
    SystemWords{ERROR_NOT_ENOUGH_MEMORY, "Mémoire insuffisante"},
    SystemWords{ERROR_OUTOFMEMORY, "Mémoire insuffisante"},
    SystemWords{ERROR_SHARING_VIOLATION, "Le fichier est utilisé par un autre programme"},
    SystemWords{ERROR_LOCK_VIOLATION, "Une partie du fichier est verrouillée par un autre programme"},
    SystemWords{ERROR_FILE_EXISTS, "Le fichier existe déjà"},
    SystemWords{ERROR_ALREADY_EXISTS, "Le fichier existe déjà"},
    SystemWords{ERROR_INVALID_PARAMETER, "Paramètre incorrect"},
    SystemWords{ERROR_DISK_FULL, "Plus de place sur le disque"},
    SystemWords{ERROR_HANDLE_DISK_FULL, "Plus de place sur le disque"},
    SystemWords{ERROR_INVALID_NAME, "Nom de fichier, de dossier ou de volume incorrect"},
    SystemWords{ERROR_FILENAME_EXCED_RANGE, "Nom de fichier trop long"},
    SystemWords{ERROR_DIRECTORY, "Nom de dossier non valide"},
    SystemWords{ERROR_DIR_NOT_EMPTY, "Le dossier n’est pas vide"},
    SystemWords{ERROR_BAD_EXE_FORMAT, "N’est pas un programme Windows valide"},
    SystemWords{ERROR_WRITE_PROTECT, "Le support est protégé en écriture"},
    SystemWords{ERROR_CANCELLED, "Opération annulée"},
    SystemWords{ERROR_GEN_FAILURE, "Un périphérique ne fonctionne pas"},
};

}  // namespace

std::string os_error_text(int code) {
  // A failure whose call left no code of its own is never reported as a success.
  if (code == 0) code = ERROR_GEN_FAILURE;
  const auto found = std::ranges::find_if(
      SYSTEM_WORDS, [code](const SystemWords& row) { return row.code == static_cast<DWORD>(code); });
  std::string text = found != SYSTEM_WORDS.end() ? std::string(found->words)
                                                  : system_message(static_cast<unsigned long>(code));
  if (text.empty()) text = "erreur système inconnue";
  return fmt::format("{} (os error {})", text, code);
}

std::expected<StartedProcess, std::string> start_process(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         ProcessOptions options) {
  std::wstring line = command_line(program, arguments);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (options.no_window) flags |= CREATE_NO_WINDOW;

  HANDLE nul = INVALID_HANDLE_VALUE;
  std::vector<char> attribute_storage;
  BOOL inherit = FALSE;
  if (options.discard_output) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                      OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE) return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
    // Only this one handle is passed down, not every inheritable handle the program holds.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attribute_storage.resize(size);
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_storage.data());
    if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) ||
        !UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &nul, sizeof nul,
                                   nullptr, nullptr)) {
      const DWORD error = GetLastError();
      CloseHandle(nul);
      return std::unexpected(os_error_text(static_cast<int>(error)));
    }
    startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul;
    startup.StartupInfo.hStdOutput = nul;
    startup.StartupInfo.hStdError = nul;
    flags |= EXTENDED_STARTUPINFO_PRESENT;
    inherit = TRUE;
  }

  PROCESS_INFORMATION started{};
  const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit, flags, nullptr, nullptr,
                                      &startup.StartupInfo, &started);
  const DWORD error = GetLastError();
  if (startup.lpAttributeList != nullptr) DeleteProcThreadAttributeList(startup.lpAttributeList);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!created) return std::unexpected(os_error_text(static_cast<int>(error)));

  CloseHandle(started.hThread);
  const long long id = started.dwProcessId;
  std::lock_guard lock(children().mutex);
  children().handles[id] = started.hProcess;
  return StartedProcess{id};
}

std::expected<std::optional<int>, std::string> poll_process(const StartedProcess& process) {
  std::lock_guard lock(children().mutex);
  const auto found = children().handles.find(process.id);
  if (found == children().handles.end()) return std::unexpected(os_error_text(ERROR_INVALID_HANDLE));
  const DWORD state = WaitForSingleObject(found->second, 0);
  if (state == WAIT_TIMEOUT) return std::optional<int>{};
  if (state != WAIT_OBJECT_0) return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
  DWORD code = 0;
  if (!GetExitCodeProcess(found->second, &code)) return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
  CloseHandle(found->second);
  children().handles.erase(found);
  return std::optional<int>{static_cast<int>(code)};
}

void release_process(const StartedProcess& process) {
  // A Windows process needs no reaping: closing our handle is all there is to it.
  std::lock_guard lock(children().mutex);
  const auto found = children().handles.find(process.id);
  if (found == children().handles.end()) return;
  CloseHandle(found->second);
  children().handles.erase(found);
}

}  // namespace orvane

namespace orvane {

// Console programs share the console as they are started; nothing is handed over.
bool can_hand_over_terminal() { return false; }

std::expected<int, std::string> run_in_foreground(const StartedProcess& process) {
  HANDLE handle = nullptr;
  {
    std::lock_guard lock(children().mutex);
    const auto found = children().handles.find(process.id);
    if (found == children().handles.end()) return std::unexpected(os_error_text(ERROR_INVALID_HANDLE));
    handle = found->second;
    children().handles.erase(found);
  }
  DWORD code = 0;
  const bool waited = WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(handle, &code);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!waited) return std::unexpected(os_error_text(static_cast<int>(error)));
  return static_cast<int>(code);
}

}  // namespace orvane
