// The command loop's checks as the forgiving mode reads them.
#include "app/forgiving_checks.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>

#include "session/forgiving_words.hpp"
#include "session/palette.hpp"
#include "session/phrases.hpp"
#include "tools/about.hpp"
#include "tools/calculator.hpp"
#include "tools/forgiving_phrasing.hpp"
#include "tools/help_page.hpp"
#include "tools/launcher.hpp"
#include "tools/launcher_mode.hpp"
#include "unicode/text.hpp"
#include "update/download.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/detailed_forecast_report.hpp"
#include "weather/forecast_report.hpp"
#include "weather/forgiving_request.hpp"
#include "weather/request_recognition.hpp"
#include "weather/weather_commands.hpp"

namespace orvane {
namespace {

constexpr std::array<std::string_view, 5> UPDATE_WORDS{"update", "upgrade", "maj", "miseajour", "mise-a-jour"};
constexpr std::array<std::string_view, 2> UPDATE_PHRASES{" mise a jour ", " mettre a jour "};

// The city the request names, or the default one, said in one line so that the user knows
// which city the answer is about.
std::string city_or_default(Session& session) {
  std::string city = extract_forgiving_city(session.lowered_line);
  if (!city.empty() || session.default_city.empty()) return city;
  show_reply(session, Style{.rgb = palette::SECONDARY},
             reply_frame(session, " Aucune ville précisée : météo pour la ville par défaut, " + session.default_city + "."));
  return session.default_city;
}

}  // namespace

bool is_blank_line(const Session& session) { return session.line.empty(); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> prompt_again(Session&) { co_return Turn::next; }

bool holds_forgiving_about(const Session& session) {
  if (is_about_request(session) || is_forgiving_about_request(session.lowered_line)) return true;
  // "c'est quoi Orvane", "qu'est-ce que Orvane": the phrases are listed with spaces in between.
  std::string spaced = replace_all(replace_all(session.lowered_line, "’", " "), "'", " ");
  return is_question_about(replace_all(spaced, "-", " "), "Orvane");
}

bool holds_forgiving_launcher_mode(const Session& session) {
  if (is_launcher_mode_request(session)) return true;
  const std::string normalized = normalize_text(session.lowered_line);
  return normalized == "launcher" || normalized == "mode l";
}

bool holds_forgiving_update(const Session& session) {
  const std::vector<ForgivingWord> words = forgiving_words(session.lowered_line);
  const std::string key_line = " " + forgiving_key_line(words) + " ";
  return std::any_of(words.begin(), words.end(),
                     [](const ForgivingWord& word) {
                       return std::find(UPDATE_WORDS.begin(), UPDATE_WORDS.end(), word.key) != UPDATE_WORDS.end();
                     }) ||
         std::any_of(UPDATE_PHRASES.begin(), UPDATE_PHRASES.end(),
                     [&key_line](std::string_view phrase) { return contains(key_line, phrase); });
}

bool holds_forgiving_forecast(const Session& session) { return is_forgiving_forecast_request(session.lowered_line); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_forecast(Session& session) {
  co_await show_forecast_for(session, city_or_default(session), forgiving_day_count);
  co_return Turn::next;
}

bool holds_forgiving_current_weather(const Session& session) {
  return is_forgiving_current_weather_request(session.lowered_line);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_current_weather(Session& session) {
  std::string city = city_or_default(session);
  co_await show_current_weather(session, std::move(city));
  co_return Turn::next;
}

bool holds_forgiving_launch(const Session& session) {
  return is_launch_request(session) || forgiving_application_name(session.lowered_line).has_value();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> run_forgiving_launch(Session& session) {
  // "relance steam" has no launch verb of its own: it keeps the fixed reading.
  const auto name = forgiving_application_name(session.lowered_line);
  const bool launched = name ? launch_named_application(session.services, *name)
                             : launch_application(session.services, session.lowered_line);
  if (!launched) session.line_failed = true;
  session.services.sleep(std::chrono::seconds(2));
  co_return Turn::next;
}

bool holds_forgiving_joke(const Session& session) {
  return is_joke_request(session.line) || is_joke_request(normalize_text(session.line));
}

bool holds_forgiving_help(const Session& session) {
  return is_help_request(session) || is_forgiving_help_request(session.lowered_line);
}

bool holds_forgiving_calculation(const Session& session) { return looks_like_arithmetic(session.lowered_line); }

}  // namespace orvane
