// The terminal line editor on libedit, in its wide-character form so that one key deletes
// one character whatever its UTF-8 length.
#include <histedit.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/interruption.hpp"
#include "platform/line_editing.hpp"
#include "platform/line_editor.hpp"
#include "platform/os_error.hpp"
#include "platform/posix/interruption_wake_posix.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"

namespace orvane {
namespace {

constexpr wchar_t INVISIBLE = L'\1';
constexpr wchar_t REPLACEMENT = 0xFFFD;
constexpr auto DOUBLE_INTERRUPT = std::chrono::seconds(1);
// Bound to the editor function that puts back a line taken off the screen when time was up; no
// key sends it.
constexpr const wchar_t* RESTORE_KEYS = L"\x1b[5050~";

std::wstring widen(std::string_view text) {
  std::wstring wide;
  std::size_t pos = 0;
  while (pos < text.size()) wide.push_back(static_cast<wchar_t>(next_code_point(text, pos)));
  return wide;
}

std::string narrow(std::wstring_view text) {
  std::string narrow;
  for (const wchar_t c : text) append_utf8(narrow, static_cast<char32_t>(c));
  return narrow;
}

// Escape sequences (ESC [ parameters final) take no room on the screen: the editor is told so
// by the marker around each of them.
std::wstring mark_escapes(std::wstring_view prompt) {
  std::wstring marked;
  std::size_t i = 0;
  while (i < prompt.size()) {
    if (prompt[i] == L'\x1b' && i + 1 < prompt.size() && prompt[i + 1] == L'[') {
      std::size_t end = i + 2;
      while (end < prompt.size() && !(prompt[end] >= 0x40 && prompt[end] <= 0x7e)) ++end;
      end = std::min(end + 1, prompt.size());
      marked += INVISIBLE;
      marked.append(prompt.substr(i, end - i));
      marked += INVISIBLE;
      i = end;
    } else {
      marked += prompt[i++];
    }
  }
  return marked;
}

// The editor measures and draws characters through the C library, which needs a UTF-8
// character type: the user's own when it is one, the built-in one otherwise.
void use_utf8_characters() {
  const auto is_utf8 = [] {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  };
  if (std::setlocale(LC_CTYPE, "") != nullptr && is_utf8()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && is_utf8()) return;
  std::setlocale(LC_CTYPE, "C.utf8");
}

struct Editor {
  std::ostream* out = nullptr;
  EditLine* line = nullptr;
  HistoryW* history = nullptr;
  std::wstring prompt{};
  std::vector<std::wstring> words{};
  std::deque<wchar_t> queued{};
  bool interrupted = false;
  std::optional<std::chrono::steady_clock::time_point> last_interrupt{};
  // Set for a read with a time limit.
  std::optional<std::chrono::steady_clock::time_point> deadline{};
  bool time_up = false;
  // The line as it stood when time was up, and the cursor's place in it: the next read starts with it.
  std::wstring kept{};
  std::size_t kept_cursor = 0;
  // How many rows up from the cursor, once the line is ended, the prompt began.
  std::size_t rows_drawn = 0;

  Editor() = default;
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  ~Editor() {
    if (line != nullptr) el_end(line);
    if (history != nullptr) history_wend(history);
  }

  std::optional<ReadLineResult> read(std::string_view prompt_text, std::optional<std::chrono::milliseconds> limit);
  void remember(std::string_view text);
  std::vector<std::wstring> remembered() const;
};

Editor& editor_of(EditLine* line) {
  void* data = nullptr;
  el_wget(line, EL_CLIENTDATA, &data);
  return *static_cast<Editor*>(data);
}

wchar_t* prompt_of(EditLine* line) { return editor_of(line).prompt.data(); }

enum class Wait { byte, interrupt, time_up, failed };

Wait wait_for_key(std::optional<std::chrono::steady_clock::time_point> deadline) {
  const int wake = interruption_wake_descriptor();
  while (true) {
    pollfd descriptors[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
    }
    const int ready = ::poll(descriptors, wake >= 0 ? 2 : 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait::failed;
    }
    if (ready == 0) {
      if (std::chrono::steady_clock::now() >= *deadline) return Wait::time_up;
      continue;
    }
    if (wake >= 0 && (descriptors[1].revents & POLLIN) != 0) return Wait::interrupt;
    if ((descriptors[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) return Wait::byte;
  }
}

// 1 with a byte, 0 at the end of input, -1 on failure.
int read_byte(unsigned char& byte) {
  while (true) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got >= 0) return static_cast<int>(got);
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
}

// The columns of the terminal; 80 when it does not say.
std::size_t terminal_columns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// What the prompt takes on the screen: its marked escape sequences take nothing.
std::size_t prompt_width(std::wstring_view prompt) {
  std::wstring shown;
  bool inside = false;
  for (const wchar_t c : prompt) {
    if (c == INVISIBLE) inside = !inside;
    else if (!inside) shown += c;
  }
  return display_width(narrow(shown));
}

// Ends the line as Enter would, so that the editor leaves it; the caller keeps the text and
// takes it off the screen.
void end_line_for_time_up(Editor& editor, EditLine* line) {
  const LineInfoW* info = el_wline(line);
  editor.kept_cursor = static_cast<std::size_t>(info->cursor - info->buffer);
  editor.time_up = true;
  editor.queued = {L'\x05', L'\n'};
}

// Hands libedit one character: decodes UTF-8 itself, and turns a Ctrl+C into "go to the end
// of the line, then Enter", so the editor leaves the line as it does for any finished line and
// the caller, seeing the mark, throws the text away.
int get_character(EditLine* line, wchar_t* character) {
  Editor& editor = editor_of(line);
  if (editor.queued.empty()) {
    switch (wait_for_key(editor.time_up ? std::nullopt : editor.deadline)) {
      case Wait::failed: return -1;
      case Wait::time_up:
        end_line_for_time_up(editor, line);
        break;
      case Wait::interrupt:
        clear_interruption();
        editor.interrupted = true;
        editor.queued = {L'\x05', L'\n'};
        break;
      case Wait::byte: {
        unsigned char lead = 0;
        const int got = read_byte(lead);
        if (got <= 0) return got;
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
        std::string bytes(1, static_cast<char>(lead));
        for (std::size_t i = 1; i < length; ++i) {
          unsigned char next = 0;
          if (read_byte(next) <= 0) break;
          bytes += static_cast<char>(next);
          if ((next & 0xC0) != 0x80) break;
        }
        std::size_t pos = 0;
        const char32_t decoded = length == 0 ? char32_t{REPLACEMENT} : next_code_point(bytes, pos);
        editor.queued.push_back(pos == bytes.size() || length == 0 ? static_cast<wchar_t>(decoded) : REPLACEMENT);
        break;
      }
    }
  }
  *character = editor.queued.front();
  editor.queued.pop_front();
  return 1;
}

// Puts back the line kept when time was up, the cursor where it was.
unsigned char restore_kept_line(EditLine* line, int) {
  Editor& editor = editor_of(line);
  if (!editor.kept.empty()) el_winsertstr(line, editor.kept.c_str());
  el_cursor(line, -static_cast<int>(editor.kept.size() - std::min(editor.kept_cursor, editor.kept.size())));
  editor.kept.clear();
  editor.kept_cursor = 0;
  return CC_REFRESH;
}

// Tab: what complete_command decides, done on the edited line.
unsigned char complete(EditLine* line, int) {
  Editor& editor = editor_of(line);
  const LineInfoW* info = el_wline(line);
  const std::wstring_view typed(info->buffer, static_cast<std::size_t>(info->cursor - info->buffer));
  const Completion completion = complete_command(typed, editor.words);
  switch (completion.kind) {
    case Completion::Kind::none:
      return CC_REFRESH_BEEP;
    case Completion::Kind::insert:
      el_winsertstr(line, completion.insertion.c_str());
      return CC_REFRESH;
    case Completion::Kind::list:
      std::fputs(completion.listing.c_str(), stdout);
      std::fflush(stdout);
      return CC_REDISPLAY;
  }
  return CC_ERROR;
}

// Puts `text` in place of the whole edited line, the cursor at its end.
void replace_line(EditLine* line, const std::wstring& text) {
  const LineInfoW* info = el_wline(line);
  el_cursor(line, static_cast<int>(info->lastchar - info->cursor));
  info = el_wline(line);
  el_wdeletestr(line, static_cast<int>(info->cursor - info->buffer));
  if (!text.empty()) el_winsertstr(line, text.c_str());
}

// True when another byte arrives at once: an Esc that starts a key's sequence, not one typed alone.
bool key_follows(const Editor& editor) {
  if (!editor.queued.empty()) return true;
  pollfd descriptor{STDIN_FILENO, POLLIN, 0};
  return ::poll(&descriptor, 1, 25) > 0;
}

// The row the cursor stands on, counted from the prompt's first row, with `before` between the
// prompt and the cursor. The editor breaks the row after a line that fills the last column, so
// a cursor at a multiple of the width stands at the start of the next row.
std::size_t cursor_row(std::wstring_view prompt, std::wstring_view before) {
  return (prompt_width(prompt) + display_width(narrow(before))) / terminal_columns();
}

// Draws the prompt and the line again in the place of the old ones. libedit's full refresh
// forgets what it drew and draws from wherever the cursor stands, as on a blank screen: the
// cursor first goes back to the start of the prompt's row `row` rows up, and the old rows go.
void redraw_in_place(EditLine* line, std::size_t row) {
  std::string back = "\r";
  if (row > 0) back += "\x1b[" + std::to_string(row) + "A";
  back += "\x1b[J";
  std::fputs(back.c_str(), stdout);
  el_wset(line, EL_REFRESH);
}

// Ctrl+R: the search of line_editing.hpp, shown after a prompt of its own in place of the line,
// until a key ends it. Each step redraws the same rows, however many the line takes.
unsigned char search_history(EditLine* line, int) {
  Editor& editor = editor_of(line);
  const std::vector<std::wstring> remembered = editor.remembered();
  const LineInfoW* info = el_wline(line);
  HistorySearch search{.original = std::wstring(info->buffer, static_cast<std::size_t>(info->lastchar - info->buffer))};
  const std::wstring saved_prompt = editor.prompt;
  std::size_t row = cursor_row(saved_prompt, std::wstring_view(info->buffer, static_cast<std::size_t>(info->cursor - info->buffer)));
  const auto leave = [&](const std::wstring& text) {
    editor.prompt = saved_prompt;
    replace_line(line, text);
    redraw_in_place(line, row);
  };

  while (true) {
    editor.prompt = search_prompt(search);
    const std::wstring found = search_line(search, remembered);
    replace_line(line, found);
    redraw_in_place(line, row);
    row = cursor_row(editor.prompt, found);

    wchar_t key = 0;
    if (el_wgetc(line, &key) != 1) {
      leave(search.original);
      return CC_EOF;
    }
    const LoneEscape lone_escape = key == ESCAPE_KEY && !key_follows(editor) ? LoneEscape::yes : LoneEscape::no;
    switch (search_key(search, remembered, key, lone_escape)) {
      case SearchStep::searching:
        break;
      case SearchStep::accept:
        leave(search_line(search, remembered));
        return CC_NEWLINE;
      case SearchStep::cancel:
        leave(search.original);
        return CC_REDISPLAY;
      case SearchStep::pass_key: {
        leave(search_line(search, remembered));
        const wchar_t pushed[2] = {key, L'\0'};
        el_wpush(line, pushed);
        return CC_REDISPLAY;
      }
    }
  }
}

// Takes the prompt and the line just ended off the screen, with the rows written before the
// prompt: the next read draws them all again in the same place. The editor breaks the row after
// a line that fills the last column, so the line's rows are its width / columns + 1 whatever
// the width, and Enter left the cursor on the row below them.
void erase_ended_line(std::ostream& out, std::wstring_view prompt, std::wstring_view text, std::string_view before) {
  const std::size_t width = prompt_width(prompt) + display_width(narrow(text));
  const std::size_t rows = width / terminal_columns() + 1 +
                           static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  out << "\r\x1b[" << rows << "A\x1b[J" << std::flush;
}

std::optional<ReadLineResult> Editor::read(std::string_view prompt_text, std::optional<std::chrono::milliseconds> limit) {
  const std::size_t last_break = prompt_text.rfind('\n');
  const std::string_view before = last_break == std::string_view::npos ? std::string_view{} : prompt_text.substr(0, last_break + 1);
  prompt = mark_escapes(widen(prompt_text.substr(before.size())));
  // A Ctrl+C that came while a feature ran, which did not look, is not meant for this line.
  clear_interruption();
  last_interrupt.reset();

  deadline.reset();
  if (limit) deadline = std::chrono::steady_clock::now() + *limit;

  while (true) {
    *out << before << std::flush;
    interrupted = false;
    time_up = false;
    queued.clear();
    if (!kept.empty()) queued.assign(RESTORE_KEYS, RESTORE_KEYS + std::wcslen(RESTORE_KEYS));
    int count = 0;
    errno = 0;
    const wchar_t* read = el_wgets(line, &count);
    if (time_up && read != nullptr) {
      std::wstring_view text(read, static_cast<std::size_t>(count));
      while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.remove_suffix(1);
      erase_ended_line(*out, prompt, text, before);
      kept.assign(text);
      return std::nullopt;
    }
    if (interrupted) {
      const auto now = std::chrono::steady_clock::now();
      if (last_interrupt && now - *last_interrupt < DOUBLE_INTERRUPT) return ReadLineResult{std::optional<std::string>{}};
      last_interrupt = now;
      continue;
    }
    if (read == nullptr) {
      if (count < 0) return ReadLineResult{std::unexpected(os_error_text(errno))};
      return ReadLineResult{std::optional<std::string>{}};
    }
    std::wstring_view text(read, static_cast<std::size_t>(count));
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.remove_suffix(1);
    return ReadLineResult{std::optional<std::string>{narrow(text)}};
  }
}

void Editor::remember(std::string_view text) {
  const std::wstring wide = widen(text);
  HistEventW event;
  history_w(history, &event, H_ENTER, wide.c_str());
}

// The editor's own list, from the oldest (H_LAST) towards the newest.
std::vector<std::wstring> Editor::remembered() const {
  std::vector<std::wstring> lines;
  HistEventW event;
  for (int at = history_w(history, &event, H_LAST); at == 0; at = history_w(history, &event, H_PREV))
    lines.emplace_back(event.str);
  return lines;
}

}  // namespace

std::optional<LineEditor> open_line_editor(std::ostream& out, std::span<const std::string_view> completion_words) {
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return std::nullopt;
  use_utf8_characters();

  auto editor = std::make_shared<Editor>();
  editor->out = &out;
  for (const std::string_view word : completion_words) editor->words.push_back(widen(word));
  editor->history = history_winit();
  editor->line = el_init("orvane", stdin, stdout, stderr);
  if (editor->history == nullptr || editor->line == nullptr) return std::nullopt;

  HistEventW event;
  history_w(editor->history, &event, H_SETSIZE, static_cast<int>(HISTORY_LIMIT));
  history_w(editor->history, &event, H_SETUNIQUE, 1);

  EditLine* line = editor->line;
  el_wset(line, EL_CLIENTDATA, editor.get());
  el_wset(line, EL_EDITOR, L"emacs");
  // Our own SIGINT handler decides what Ctrl+C does; the editor must not install one.
  el_wset(line, EL_SIGNAL, 0);
  el_wset(line, EL_HIST, history_w, editor->history);
  el_wset(line, EL_PROMPT_ESC, prompt_of, INVISIBLE);
  el_wset(line, EL_GETCFN, get_character);
  el_wset(line, EL_ADDFN, L"orvane-complete", L"Complète une commande", complete);
  el_wset(line, EL_ADDFN, L"orvane-search", L"Cherche dans l’historique", search_history);
  el_wset(line, EL_ADDFN, L"orvane-restore", L"Remet la ligne en cours", restore_kept_line);
  el_wset(line, EL_BIND, L"\\e[5050~", L"orvane-restore", nullptr);

  // The keys people expect from a shell, whatever the terminal database says.
  constexpr const wchar_t* BINDINGS[][2] = {
      {L"^I", L"orvane-complete"},        {L"^R", L"orvane-search"},        {L"^W", L"ed-delete-prev-word"},   {L"^U", L"vi-kill-line-prev"},
      {L"^A", L"ed-move-to-beg"},         {L"^E", L"ed-move-to-end"},        {L"\\e[H", L"ed-move-to-beg"},
      {L"\\e[F", L"ed-move-to-end"},      {L"\\eOH", L"ed-move-to-beg"},     {L"\\eOF", L"ed-move-to-end"},
      {L"\\e[1~", L"ed-move-to-beg"},     {L"\\e[4~", L"ed-move-to-end"},    {L"\\e[7~", L"ed-move-to-beg"},
      {L"\\e[8~", L"ed-move-to-end"},     {L"\\e[3~", L"ed-delete-next-char"}, {L"\\e[A", L"ed-prev-history"},
      {L"\\e[B", L"ed-next-history"},     {L"\\e[C", L"ed-next-char"},       {L"\\e[D", L"ed-prev-char"},
      {L"\\eOA", L"ed-prev-history"},     {L"\\eOB", L"ed-next-history"},    {L"\\eOC", L"ed-next-char"},
      {L"\\eOD", L"ed-prev-char"},
  };
  for (const auto& binding : BINDINGS) el_wset(line, EL_BIND, binding[0], binding[1], nullptr);

  return LineEditor{.read_line = [editor](std::string_view prompt) { return *editor->read(prompt, std::nullopt); },
                    .read_line_within = [editor](std::string_view prompt,
                                                 std::chrono::milliseconds limit) { return editor->read(prompt, limit); },
                    .remember = [editor](std::string_view text) { editor->remember(text); }};
}

}  // namespace orvane
