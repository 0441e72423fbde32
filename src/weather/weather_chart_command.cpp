// The weather chart as the command loop sees it: reading the request, drawing, writing the page.
#include "weather/weather_chart_command.hpp"

#include <algorithm>
#include <array>
#include <ostream>
#include <system_error>
#include <vector>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "session/palette.hpp"
#include "session/speak.hpp"
#include "unicode/printable_text.hpp"
#include "unicode/text.hpp"
#include "weather/forecast_report.hpp"
#include "weather/weather_answer.hpp"
#include "weather/weather_chart.hpp"
#include "weather/weather_commands.hpp"
#include "weather/weather_page.hpp"

namespace orvane {
namespace {

using Words = std::vector<std::string_view>;

// What names the chart, as words without accents. The first list is read in both modes.
const std::array<Words, 17> CHART_NAMES{{
    {"graphique", "meteo"},
    {"graphique", "de", "la", "meteo"},
    {"graphique", "des", "temperatures"},
    {"graphique", "de", "temperature"},
    {"graphique", "de", "temperatures"},
    {"graphique", "des", "previsions"},
    {"courbe", "des", "temperatures"},
    {"courbe", "de", "temperature"},
    {"courbe", "de", "temperatures"},
    {"courbe", "meteo"},
    {"courbe", "de", "la", "meteo"},
    {"tendance", "meteo"},
    {"tendances", "meteo"},
    {"tendance", "de", "la", "meteo"},
    {"tendances", "de", "la", "meteo"},
    {"tendance", "des", "temperatures"},
    {"tendances", "des", "temperatures"},
}};
// Read only in forgiving mode and only when no entry of CHART_NAMES matched, so the bare words
// "graphique" or "courbe" start a chart request only there.
const std::array<Words, 4> LOOSE_CHART_NAMES{{
    {"meteo", "en", "graphique"},
    {"temperatures", "en", "graphique"},
    {"graphique"},
    {"courbe"},
}};

// Words before the name: the ones that ask for the browser, then the others.
const std::array<Words, 2> BROWSER_OPENERS{{{"ouvre"}, {"ouvrir"}}};
// Taken in either mode, but unlike BROWSER_OPENERS they leave in_browser unset. An opener is
// optional: the chart's name alone can begin the line.
const std::array<Words, 2> OPENERS{{{"affiche"}, {"afficher"}}};
// Taken only in forgiving mode. Because words_of splits "montre-moi" into "montre" and "moi", the
// two-word entries match both the hyphenated and the spaced spelling. The longer entry wins over
// its one-word prefix.
const std::array<Words, 12> LOOSE_OPENERS{{
    {"montre", "moi"},
    {"montre"},
    {"montrer"},
    {"fais", "moi"},
    {"fais"},
    {"dessine", "moi"},
    {"dessine"},
    {"peux", "tu", "me", "montrer"},
    {"peux", "tu", "afficher"},
    {"je", "veux"},
    {"je", "voudrais"},
    {"donne", "moi"},
}};
// Skipped only after an opener has been read, so "le graphique meteo" with no opener is not a
// request. "moi" is here so that "affiche-moi le graphique" passes both words.
const std::array<std::string_view, 7> ARTICLES{"le", "la", "les", "un", "une", "l", "moi"};

// Words after the city that send the chart to the browser.
const std::array<Words, 7> BROWSER_ENDINGS{{
    {"dans", "le", "navigateur"},
    {"dans", "un", "navigateur"},
    {"dans", "mon", "navigateur"},
    {"sur", "le", "navigateur"},
    {"dans", "le", "navigateur", "web"},
    {"en", "html"},
    {"en", "page", "web"},
}};

// Words between the name and the city.
const std::array<std::string_view, 6> PREPOSITIONS{"a", "pour", "de", "sur", "d", "en"};
// Articles fused with "à" or "de" belong to the city: "au Havre" is "le havre".
struct Fused {
  std::string_view word;
  std::string_view article;
};
// Applied only when another word follows the fused one, so "graphique meteo au havre" gives the
// city "le havre".
constexpr std::array<Fused, 3> FUSED{{{"au", "le"}, {"aux", "les"}, {"du", "le"}}};

// Two forms of one word: typed builds the city text, and plain is compared against the tables.
struct Word {
  std::string typed;  // lower-cased, as typed
  std::string plain;  // without accents, for matching
};

// The line must already be lower-cased. For example, "montre-moi le graphique d'avignon ?" loses
// its "?" and trailing space and becomes the words montre, moi, le, graphique, d, avignon.
std::vector<Word> words_of(std::string_view lowered_line) {
  // Apostrophes split words ("d'Avignon") and the question's punctuation goes.
  std::string text(lowered_line);
  // The curly apostrophe is turned into the straight one, so both spellings split the same way.
  text = replace_all(text, "’", "'");
  for (char& c : text)
    if (c == '?' || c == '!' || c == ',' || c == ';') c = ' ';
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  std::vector<Word> words;
  for (std::string& piece : split_white_space(text)) {
    // "d'avignon" and "l'ile" split after the apostrophe; hyphens join ("montre-moi") are split
    // for matching only where the pieces are the words we look for.
    std::size_t apostrophe = piece.find('\'');
    // Splits only at an apostrophe in position 1 or 2 that is neither first nor last, as in "d'"
    // or "l'". A word with an apostrophe further in, such as "aujourd'hui", stays whole.
    while (apostrophe != std::string::npos && apostrophe > 0 && apostrophe + 1 < piece.size() && apostrophe <= 2) {
      std::string head = piece.substr(0, apostrophe);
      words.push_back(Word{head, normalize_text(head)});
      piece.erase(0, apostrophe + 1);
      apostrophe = piece.find('\'');
    }
    const std::string plain = normalize_text(piece);
    // Only these fixed forms are split at their dash. Any other hyphenated word, such as a city
    // name like "aix-en-provence", stays a single word.
    if (plain == "montre-moi" || plain == "fais-moi" || plain == "dessine-moi" || plain == "donne-moi" ||
        plain == "peux-tu") {
      const std::size_t dash = piece.find('-');
      words.push_back(Word{piece.substr(0, dash), normalize_text(piece.substr(0, dash))});
      words.push_back(Word{piece.substr(dash + 1), normalize_text(piece.substr(dash + 1))});
      continue;
    }
    words.push_back(Word{piece, plain});
  }
  return words;
}

// The length of the first entry of `table` that `words` start with at `from`.
template <typename Table>
std::optional<std::size_t> starts_with_any(const std::vector<Word>& words, std::size_t from, const Table& table) {
  // The longest matching entry is kept, whatever its place in the table. With both "montre moi"
  // and "montre" matching, the result is 2. Entries that would run past the last word are skipped.
  std::optional<std::size_t> longest;
  for (const Words& entry : table) {
    if (from + entry.size() > words.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < entry.size() && same; ++i) same = words[from + i].plain == entry[i];
    if (same && (!longest || entry.size() > *longest)) longest = entry.size();
  }
  return longest;
}

// Unlike starts_with_any, this returns the first entry in table order that matches the last words.
// The entry must also fit after `from`, so an ending never eats words already used. In "graphique
// en html", from = 1 and the ending takes 2 words, which leaves no city.
template <typename Table>
std::optional<std::size_t> ends_with_any(const std::vector<Word>& words, std::size_t from, const Table& table) {
  for (const Words& entry : table) {
    if (words.size() < from + entry.size()) continue;
    const std::size_t start = words.size() - entry.size();
    bool same = true;
    for (std::size_t i = 0; i < entry.size() && same; ++i) same = words[start + i].plain == entry[i];
    if (same) return entry.size();
  }
  return std::nullopt;
}

bool is_one_of(std::string_view word, std::span<const std::string_view> list) {
  return std::ranges::find(list, word) != list.end();
}

// Where the weather's cache goes on this system.
std::optional<std::filesystem::path> cache_folder(const Services& services) {
  // Tries three places in order: the local data folder service, when one is given and yields a
  // folder; then XDG_CACHE_HOME, but only when it is an absolute path (a relative or empty value
  // falls through); then ~/.cache under the home folder. The result is nullopt when none of these
  // is known.
  if (services.local_data_folder) {
    if (const auto folder = services.local_data_folder()) return *folder / "orvane" / "cache";
  }
  if (const auto variable = services.environment("XDG_CACHE_HOME")) {
    const std::filesystem::path folder = path_from_utf8(*variable);
    if (folder.is_absolute()) return folder / "orvane";
  }
  if (const auto home = services.home_folder()) return *home / ".cache" / "orvane";
  return std::nullopt;
}

// The city as a file name: letters and digits without accents, the rest as single dashes.
std::string file_name_part(std::string_view city) {
  // Each character that is not a-z or 0-9 becomes at most one dash, and such characters are
  // dropped at the start. For example, "le havre" gives "le-havre".
  std::string part;
  for (const char c : normalize_text(city)) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (kept) {
      part += c;
    } else if (!part.empty() && part.back() != '-') {
      part += '-';
    }
    // Stops at 60 characters, so a long city name cannot make the file name grow without bound.
    if (part.size() >= 60) break;
  }
  while (!part.empty() && part.back() == '-') part.pop_back();
  // A name with no letters or digits falls back to "ville". Such cities therefore share one file.
  return part.empty() ? "ville" : part;
}

// Prints " message : description" on one line, in red when colour is on.
void report(Services& services, std::string_view message, std::string_view description) {
  services.out << paint(services.colour, Style{.basic = BasicColour::red},
                        " " + std::string(message) + " : " + std::string(description))
               << '\n';
}

// Writes the page beside any earlier one and renames it into place, so a link in its place is
// replaced, never written through; then opens it. False after a failure.
bool write_and_open_page(Session& session, const std::string& city, std::span<const ChartPoint> points) {
  Services& services = session.services;
  const auto file = chart_page_path(services, city);
  if (!file) {
    report(services, "Impossible d'écrire le graphique", "aucun dossier personnel connu");
    return false;
  }
  std::error_code error;
  // The error_code overload reports failure in `error` instead of throwing.
  std::filesystem::create_directories(file->parent_path(), error);
  if (error) {
    report(services, "Impossible de créer le dossier", display_path(file->parent_path()) + " : " + error.message());
    return false;
  }
  // The page is written to the pending file and committed only after the whole text is in. An
  // earlier failure returns before the commit, so the file at the page's path is not replaced by a
  // partial page.
  auto page = create_pending_file(*file);
  if (!page) {
    report(services, "Impossible de créer le fichier", page.error());
    return false;
  }
  if (auto written = append_to_file(*page, weather_chart_page(city, points)); !written) {
    report(services, "Erreur d'écriture dans le fichier", written.error());
    return false;
  }
  if (auto placed = commit_pending_file(*page); !placed) {
    report(services, "Impossible de créer le fichier", placed.error());
    return false;
  }
  // By this point the page is already in place. If the browser cannot be opened, its path is
  // printed so the user can open it by hand, and the call still returns false.
  if (auto opened = services.open_file(path_to_utf8(*file)); !opened) {
    report(services, "Impossible d'ouvrir la page web", opened.error());
    services.out << " Le graphique est enregistré dans : " << display_path(*file) << '\n';
    return false;
  }
  show_reply(session, Style{.rgb = palette::DONE},
             reply_frame(session, " Graphique ouvert dans le navigateur : " + display_path(*file)));
  return true;
}

void show_in_terminal(Session& session, const std::string& city, std::span<const ChartPoint> points) {
  Services& services = session.services;
  // Falls back to 80 columns when the output's width is unknown.
  const ChartLook look{.width = output_columns().value_or(80),
                       .unicode = console_shows_unicode(),
                       .colour = services.colour};
  services.out << '\n'
               << paint(services.colour, palette::WEATHER,
                        " Températures à " + city + ", toutes les 3 heures :")
               << "\n\n";
  for (const std::string& line : temperature_chart(points, look)) services.out << line << '\n';
  services.out << '\n' << ' ' << chart_summary(points) << "\n\n";
}

}  // namespace

// Reads, in this order: an optional opener, articles after it, the chart's name, an optional
// browser ending taken from the end of the line, one preposition, a fused article, and then the
// city. For "ouvre le graphique meteo de lyon", "ouvre" sets in_browser, "le" is skipped, the name
// covers two words, "de" is skipped, and the city is "lyon".
std::optional<ChartRequest> read_chart_request(std::string_view lowered_line, bool forgiving) {
  const std::vector<Word> words = words_of(lowered_line);
  std::size_t at = 0;
  bool in_browser = false;
  if (const auto opener = starts_with_any(words, at, BROWSER_OPENERS)) {
    in_browser = true;
    at += *opener;
  } else if (const auto plain_opener = starts_with_any(words, at, OPENERS)) {
    at += *plain_opener;
  } else if (forgiving) {
    if (const auto loose = starts_with_any(words, at, LOOSE_OPENERS)) at += *loose;
  }
  while (at > 0 && at < words.size() && is_one_of(words[at].plain, ARTICLES)) ++at;

  auto name = starts_with_any(words, at, CHART_NAMES);
  if (!name && forgiving) name = starts_with_any(words, at, LOOSE_CHART_NAMES);
  if (!name) return std::nullopt;
  at += *name;

  std::size_t end = words.size();
  // The ending is matched from the end of the line and cut off before the city is read. Either an
  // ending or a browser opener sends the chart to the browser.
  if (const auto ending = ends_with_any(words, at, BROWSER_ENDINGS)) {
    in_browser = true;
    end -= *ending;
  }
  ChartRequest request{.city = {}, .in_browser = in_browser};
  // Only one preposition is skipped. "a" is the accentless form of "à".
  if (at < end && is_one_of(words[at].plain, PREPOSITIONS)) ++at;
  if (at < end) {
    const auto fused = std::ranges::find(FUSED, words[at].plain, &Fused::word);
    if (fused != FUSED.end() && at + 1 < end) {
      request.city = std::string(fused->article);
      ++at;
    }
  }
  for (; at < end; ++at) {
    if (!request.city.empty()) request.city += ' ';
    request.city += words[at].typed;
  }
  // A request with no city is still returned. run_chart_command then falls back to the default
  // city.
  return request;
}

std::optional<std::filesystem::path> chart_page_path(const Services& services, std::string_view city) {
  const auto folder = cache_folder(services);
  // A missing folder is the case write_and_open_page reports as "aucun dossier personnel connu".
  if (!folder) return std::nullopt;
  return *folder / ("graphique-meteo-" + file_name_part(city) + ".html");
}

// Strict reading: forgiving-mode phrasings such as a bare "graphique" do not count here.
bool is_chart_command(const Session& session) { return read_chart_request(session.lowered_line, false).has_value(); }

// Reads the same line with the forgiving tables, so it accepts everything is_chart_command accepts
// and more.
bool holds_forgiving_chart(const Session& session) {
  return read_chart_request(session.lowered_line, true).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_chart_command(Session& session) {
  // The line is read again, this time with the mode from the user's settings.
  const auto request = read_chart_request(session.lowered_line, session.settings.forgiving_mode);
  // A line that is not a chart request ends the turn with nothing printed.
  if (!request) co_return Turn::next;
  std::string city = request->city;
  // When the line names no city, the session's default city is used. If that is also empty, the
  // line is marked failed.
  if (city.empty()) city = said_default_city(session);
  if (city.empty()) {
    session.line_failed = true;
    session.services.out << paint(session.services.colour, palette::TROUBLE,
                                  "Ville introuvable dans la requête. Exemple: « graphique météo Lyon »")
                         << '\n';
    co_return Turn::next;
  }
  // Built apart: a temporary inside a co_await expression is not safe with every compiler we use.
  WeatherPlan plan{.city = std::move(city), .kind = WeatherAnswerKind::chart, .chart_in_browser = request->in_browser};
  co_await show_weather_plan(session, std::move(plan));
  co_return Turn::next;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_chart(Session& session, std::string city, bool in_browser) {
  // When the forecast cannot be had, this function shows nothing further.
  const auto forecast = co_await fetch_forecast_for_report(session, city);
  if (!forecast) co_return;
  const std::vector<ChartPoint> points = chart_points(*forecast);
  // The service's own city name is preferred. The typed city is passed through printable_text
  // before it reaches the terminal or the page.
  const std::string name = forecast->city.name.empty() ? printable_text(city) : forecast->city.name;
  if (in_browser) {
    speak(session, "Ouverture du graphique météo pour " + name);
    // Only the browser path can mark the line failed. The terminal path always counts as done.
    if (!write_and_open_page(session, name, points)) session.line_failed = true;
  } else {
    show_in_terminal(session, name, points);
    // The sentence spoken is the same summary printed under the chart.
    speak(session, chart_summary(points));
  }
}

}  // namespace orvane
