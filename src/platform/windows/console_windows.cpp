// The console on Windows. Output to a pipe or a file is written byte for byte with WriteFile,
// so that "\n" stays "\n" and UTF-8 stays intact; output to a real console goes through
// WriteConsoleW in UTF-16, with colour sequences turned on. Input lines come from
// ReadConsoleW on a console and from ReadFile elsewhere.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <streambuf>
#include <string>

#include "base/try.hpp"
#include "platform/console.hpp"
#include "platform/environment.hpp"
#include "platform/interruption.hpp"
#include "platform/os_error.hpp"
#include "platform/windows/interruption_wake_windows.hpp"
#include "unicode/text.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {
namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Length of the longest prefix of `text` that does not end inside a UTF-8 sequence.
std::size_t complete_prefix(std::string_view text) {
  std::size_t back = 0;
  while (back < text.size() && back < 4) {
    const auto byte = static_cast<unsigned char>(text[text.size() - 1 - back]);
    if ((byte & 0xC0) != 0x80) {
      const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      return back + 1 < needed ? text.size() - back - 1 : text.size();
    }
    ++back;
  }
  return text.size();
}

// An unbuffered stream buffer over a standard handle; every write reaches the system at once,
// which the prompts and the loading animation rely on.
class HandleOutput : public std::streambuf {
 public:
  explicit HandleOutput(HANDLE handle) : handle_(handle), console_(is_console(handle)) {}

 protected:
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    return write(std::string_view(data, static_cast<std::size_t>(count))) ? count : 0;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return write(std::string_view(&byte, 1)) ? c : traits_type::eof();
  }

 private:
  bool write(std::string_view bytes) {
    if (!console_) {
      while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0)
          return false;
        bytes.remove_prefix(written);
      }
      return true;
    }
    // A character split between two writes waits for its last bytes.
    pending_.append(bytes);
    const std::size_t ready = complete_prefix(pending_);
    const std::wstring wide = to_utf16(std::string_view(pending_).substr(0, ready));
    pending_.erase(0, ready);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(handle_, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) || written == 0)
        return false;
      rest.remove_prefix(written);
    }
    return true;
  }

  HANDLE handle_;
  bool console_;
  std::string pending_;
};

// What was read past the end of the last line handed out.
struct InputBuffer {
  std::string bytes;
  bool ended = false;
};

InputBuffer& input_buffer() {
  static InputBuffer buffer;
  return buffer;
}

// A console read that Ctrl+C ended may return before the handler, which the system runs on a
// thread of its own, has raised the request: it is given a moment to come.
bool interrupted_read() {
  if (interruption_requested()) return true;
  const HANDLE event = interruption_wake_event();
  return event != nullptr && WaitForSingleObject(event, 500) == WAIT_OBJECT_0;
}

// Appends more input; false at the end of input, the system's error text on failure. Throws
// Interrupted when Ctrl+C came while it waited; what was read before stays.
std::expected<bool, std::string> read_more(HANDLE handle, std::string& bytes) {
  if (is_console(handle)) {
    wchar_t chunk[1024];
    DWORD count = 0;
    BOOL read = FALSE;
    {
      const CancellableRead cancellable;
      stop_if_interrupted();
      read = ReadConsoleW(handle, chunk, static_cast<DWORD>(std::size(chunk)), &count, nullptr);
    }
    if ((!read || count == 0) && interrupted_read()) throw Interrupted{};
    if (!read) return std::unexpected(os_error_text(static_cast<int>(GetLastError())));
    if (count == 0) return false;
    std::wstring_view text(chunk, count);
    // Ctrl+Z at the start of a line is the console's end of input.
    if (text.front() == L'\x1A' && (bytes.empty() || bytes.back() == '\n')) return false;
    bytes += to_utf8(text);
    return true;
  }
  char chunk[4096];
  DWORD count = 0;
  BOOL read = FALSE;
  {
    const CancellableRead cancellable;
    stop_if_interrupted();
    read = ReadFile(handle, chunk, sizeof chunk, &count, nullptr);
  }
  const DWORD error = read ? ERROR_SUCCESS : GetLastError();
  if (read) bytes.append(chunk, count);
  if (interruption_requested() || error == ERROR_OPERATION_ABORTED) {
    if (interrupted_read()) throw Interrupted{};
  }
  if (!read) {
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return false;
    return std::unexpected(os_error_text(static_cast<int>(error)));
  }
  return count != 0;
}

}  // namespace

ReadLineResult read_console_line() {
  InputBuffer& buffer = input_buffer();
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  std::size_t end = buffer.bytes.find('\n');
  while (end == std::string::npos && !buffer.ended) {
    const std::size_t searched = buffer.bytes.size();
    std::expected<bool, std::string> got;
    try {
      got = read_more(handle, buffer.bytes);
    } catch (const Interrupted&) {
      // Ctrl+C throws the line being entered away, as the line editor does.
      buffer.bytes.clear();
      throw;
    }
    TRY_LET(more, std::move(got));
    if (!more) buffer.ended = true;
    end = buffer.bytes.find('\n', searched);
  }
  if (end == std::string::npos) {
    if (buffer.bytes.empty()) return std::optional<std::string>{};
    std::string last = std::move(buffer.bytes);
    buffer.bytes.clear();
    return std::optional<std::string>{to_valid_utf8(last)};
  }
  std::string_view line(buffer.bytes.data(), end);
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::string result = to_valid_utf8(line);
  buffer.bytes.erase(0, end + 1);
  return std::optional<std::string>{std::move(result)};
}

bool console_keeps_the_history() { return true; }

bool wait_for_first_key(std::chrono::milliseconds limit) {
  const InputBuffer& buffer = input_buffer();
  if (buffer.ended || buffer.bytes.find('\n') != std::string::npos) return true;
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (!is_console(handle)) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  HANDLE wake = interruption_wake_event();
  while (true) {
    stop_if_interrupted();
    INPUT_RECORD record{};
    DWORD count = 0;
    while (PeekConsoleInputW(handle, &record, 1, &count) && count == 1) {
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
      // A focus, mouse or size event, or a key let go: nothing typed yet.
      if (!ReadConsoleInputW(handle, &record, 1, &count)) return true;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return false;
    const auto wait = static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(left.count(), 60'000));
    const HANDLE waits[2] = {handle, wake};
    const DWORD woken = WaitForMultipleObjects(wake != nullptr ? 2 : 1, waits, FALSE, wait);
    if (woken == WAIT_FAILED) return true;
    if (woken == WAIT_OBJECT_0 + 1) {
      stop_if_interrupted();
      wake = nullptr;  // set by a request that a clear raced with: not watched again, lest it spin
    }
  }
}

std::vector<std::string> program_arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(to_utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool output_is_terminal() { return is_console(GetStdHandle(STD_OUTPUT_HANDLE)); }

bool console_shows_unicode() { return true; }

std::optional<std::size_t> output_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return std::nullopt;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return static_cast<std::size_t>(columns);
}

bool console_wants_colour() {
  const auto no_colour = environment_variable("NO_COLOR");
  return !no_colour || no_colour->empty();
}

void prepare_console() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (is_console(handle) && GetConsoleMode(handle, &mode))
      SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  // Kept for the whole run: the standard streams may still be flushed while the program exits.
  static auto* const out = new HandleOutput(GetStdHandle(STD_OUTPUT_HANDLE));
  static auto* const err = new HandleOutput(GetStdHandle(STD_ERROR_HANDLE));
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
}

// A Windows process started without a standard handle gets a null one, which no file or socket
// the program opens can take over: nothing to do.
void ensure_standard_streams() {}

}  // namespace orvane
