// The update command: downloads the release archive without ever leaving half of it behind.
#include "update/download.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

#include "base/try.hpp"
#include "net/http_texts.hpp"
#include "platform/files.hpp"
#include "platform/http.hpp"
#include "session/forgiving_words.hpp"
#include "session/palette.hpp"
#include "session/speak.hpp"
#include "unicode/text.hpp"
#include "update/version_check.hpp"

namespace orvane {
namespace {


constexpr std::array<std::string_view, 9> UPDATE_KEYWORDS{
    "update",        "maj",     "mise a jour", "mise à jour", "mettre a jour",
    "mettre à jour", "upgrade", "mise-à-jour", "miseajour",
};

// Every ZIP archive starts with a local file header. A body without it (a captive portal's page,
// an empty answer) is not the release, and must not replace the archive already there.
constexpr std::string_view ZIP_SIGNATURE = "PK\x03\x04";
constexpr std::string_view NOT_AN_ARCHIVE = "le serveur n'a pas renvoyé une archive ZIP";

// Where the body goes while it arrives. Filled on the worker thread that carries the transfer
// and read by the main task only once the exchange is over.
struct Receiver {
  std::filesystem::path destination{};
  std::string start{};  // the body's first bytes, held until they show the signature
  std::optional<PendingFile> file{};
  std::optional<std::string> error{};  // the system's description of a failed create or write
};

bool open_file(Receiver& receiver) {
  if (receiver.file) return true;
  // A missing folder is created; when that fails, creating the file says why.
  std::error_code ignored;
  if (receiver.destination.has_parent_path())
    std::filesystem::create_directories(receiver.destination.parent_path(), ignored);
  // A download killed halfway left its hidden piece here; it would stay unseen for good.
  remove_abandoned_pieces(receiver.destination);
  auto created = create_pending_file(receiver.destination);
  if (!created) {
    receiver.error = std::move(created.error());
    return false;
  }
  receiver.file.emplace(std::move(*created));
  return true;
}

bool write(Receiver& receiver, std::string_view bytes) {
  auto written = append_to_file(*receiver.file, bytes);
  if (!written) {
    receiver.error = std::move(written.error());
    return false;
  }
  return true;
}

bool receive(Receiver& receiver, std::string_view piece) {
  if (!receiver.file) {
    // Nothing touches the disk before the body has shown the signature.
    const std::size_t wanted = ZIP_SIGNATURE.size() - receiver.start.size();
    receiver.start.append(piece.substr(0, wanted));
    piece.remove_prefix(std::min(piece.size(), wanted));
    if (receiver.start.size() < ZIP_SIGNATURE.size()) return true;
    if (receiver.start != ZIP_SIGNATURE) {
      receiver.error = std::string(NOT_AN_ARCHIVE);
      return false;
    }
    if (!open_file(receiver) || !write(receiver, receiver.start)) return false;
  }
  return write(receiver, piece);
}

}  // namespace

bool is_update_request(std::string_view text) {
  return std::any_of(UPDATE_KEYWORDS.begin(), UPDATE_KEYWORDS.end(),
                     [text](std::string_view keyword) { return text.find(keyword) != std::string_view::npos; });
}

std::filesystem::path update_download_path(const Services& services) {
  // Without a home folder the user's folders cannot be known, whatever else is set.
  if (const auto home = services.home_folder()) {
    if (const auto downloads = services.downloads_folder()) return *downloads / ARCHIVE_NAME;
    return *home / ARCHIVE_NAME;
  }
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error || current.empty()) current = ".";
  return current / ARCHIVE_NAME;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<void, std::string>> download_update(const Services& services, std::string url,
                                                                  std::filesystem::path destination,
                                                                  DownloadLimits limits) {
  // The receiver is fed on the worker thread: it is shared with the sink, never lent from this
  // frame, so that nothing the worker touches can go away under it.
  const auto receiver = std::make_shared<Receiver>(Receiver{.destination = std::move(destination)});
  // Counted on the worker, drawn from the main task's thread.
  auto progress = std::make_shared<TransferProgress>();
  HttpRequest request{.method = HttpMethod::get,
                      .url = std::move(url),
                      .connect_timeout = limits.connect,
                      .low_speed_bytes = limits.low_speed_bytes,
                      .low_speed_time = limits.low_speed_time,
                      .body_sink =
                          [receiver, progress](std::string_view piece) {
                            progress->received += piece.size();
                            return receive(*receiver, piece);
                          },
                      .on_body_size = [progress](std::uint64_t bytes) { progress->expected = bytes; }};
  WaitIndicator waiting = indicate_wait(services, "Téléchargement…", progress);
  const HttpResult result = co_await services.http(std::move(request));
  waiting.finish();

  // Returning drops the pending file, which removes it: only a commit keeps anything.
  if (!result) co_return std::unexpected(result.error().diagnostic);
  if (!is_success_status(result->status))
    co_return std::unexpected("Téléchargement impossible (HTTP " + status_text(result->status) + ").");
  if (receiver->error) co_return std::unexpected(*receiver->error);
  if (result->body_failure) co_return std::unexpected(*result->body_failure);
  if (!receiver->file) co_return std::unexpected(std::string(NOT_AN_ARCHIVE));  // shorter than the signature
  CO_TRY(commit_pending_file(*receiver->file));
  co_return std::expected<void, std::string>{};
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> run_update_command(Session& session) {
  Services& services = session.services;
  const std::filesystem::path destination = update_download_path(services);
  show_reply(session, Style{.rgb = palette::UNDER_WAY}, reply_frame(session, " Téléchargement de la mise à jour en cours…"));
  speak(session, "Téléchargement de la mise à jour en cours");
  // The download may take minutes: the announcement must be on screen while it runs.
  services.out.flush();

  std::string address = server_address(session.settings.update_server, DOWNLOAD_PATH);
  const DownloadLimits limits{};
  const auto downloaded = co_await download_update(services, std::move(address), destination, limits);
  if (downloaded) {
    show_reply(session, Style{.rgb = palette::DONE},
               reply_frame(session, " Terminé ! Fichier enregistré dans : " + display_path(destination)));
    speak(session, "Téléchargement terminé");
  } else {
    session.line_failed = true;
    show_reply(session, Style{.rgb = palette::TROUBLE},
               reply_frame(session, " Erreur pendant la mise à jour : " + downloaded.error()));
    speak(session, "Erreur pendant la mise à jour");
  }
}

bool holds_update_request(const Session& session) { return is_update_request(session.lowered_line); }

bool holds_forgiving_update(const Session& session) {
  // The keywords as the forgiving mode writes words, each between spaces.
  static const std::vector<std::string> KEYS = [] {
    std::vector<std::string> keys;
    for (const std::string_view keyword : UPDATE_KEYWORDS)
      keys.push_back(" " + forgiving_key_line(forgiving_words(keyword)) + " ");
    return keys;
  }();
  const std::vector<ForgivingWord> words = forgiving_words(session.lowered_line);
  // A download is started on request only: "pas de mise à jour" and "c'est quoi la maj ?" go on
  // to the lines after this one; "peux-tu faire la mise à jour ?" is a request.
  if (has_negation(words)) return false;
  if (polite_opening_length(words) == 0 && is_question(session.lowered_line, words)) return false;
  const std::string line = " " + forgiving_key_line(words) + " ";
  return std::any_of(KEYS.begin(), KEYS.end(), [&line](const std::string& key) { return contains(line, key); });
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> update_turn(Session& session) {
  co_await run_update_command(session);
  co_return Turn::next;
}

}  // namespace orvane
