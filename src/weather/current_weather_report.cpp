// The current weather report.
#include "weather/current_weather_report.hpp"

#include <ostream>

#include "net/http_texts.hpp"
#include "platform/files.hpp"
#include "session/palette.hpp"
#include "session/speak.hpp"
#include "unicode/printable_text.hpp"
#include "weather/description_translation.hpp"
#include "weather/weather_numbers.hpp"

namespace orvane {
namespace {

constexpr Style BASIC_RED{.rgb = {}, .basic = BasicColour::red, .bold = false};

void show_block(Session& session, std::string_view text) { show_reply(session, Style{.rgb = palette::WEATHER}, text); }

void show_failure(Session& session, const Style& style, std::string_view text) {
  show_reply(session, style, fresh_reply_frame(session, text));
}

}  // namespace

std::string key_refused_advice(const Session& session) {
  return "Indiquez une clé valide sur la ligne « apikey » du fichier de configuration : " +
         printable_text(display_path(session.config_path));
}

std::string keyless_service_hint(const std::filesystem::path& config_path) {
  return "Astuce : « service_meteo = open-meteo » dans le fichier de configuration (" +
         printable_text(display_path(config_path)) + ") donne la météo sans clé.";
}

void show_keyless_hint(const Session& session) {
  // Under the keyless service itself the hint would only suggest what is already set.
  if (session.settings.weather_service == WeatherService::open_meteo) return;
  session.services.out << paint(session.services.colour, palette::FINE_PRINT, keyless_service_hint(session.config_path))
                       << '\n';
}

void show_weather_failure(Session& session, const WeatherFailure& failure, std::string_view city) {
  session.line_failed = true;
  switch (failure.kind) {
    case WeatherFailureKind::no_key:
      show_failure(session, BASIC_RED, " " + std::string(NO_REAL_API_KEY_WARNING));
      return;
    case WeatherFailureKind::connection:
      show_failure(session, Style{.rgb = palette::REFUSAL},
                   " Erreur : impossible de se connecter à Internet. Vérifiez votre connexion.");
      return;
    case WeatherFailureKind::request:
      show_failure(session, BASIC_RED, " Erreur lors de la requête HTTP : " + failure.detail);
      return;
    case WeatherFailureKind::status:
      // A refused key is no fault of the city: say what to mend, and where, never the key.
      if (failure.status == 401) {
        show_failure(session, BASIC_RED, " Le service météo a refusé la clé API. " + key_refused_advice(session));
        show_keyless_hint(session);
        return;
      }
      show_failure(session, BASIC_RED,
                   " Impossible de trouver la ville '" + printable_text(city) + "'. Statut : " +
                       (failure.detail.empty() ? status_text(failure.status) : failure.detail));
      return;
    case WeatherFailureKind::decoding:
      show_failure(session, BASIC_RED, "  Erreur lors de la conversion du JSON : " + failure.detail);
      return;
  }
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<void> show_current_weather(Session& session, std::string city) {
  // Built apart: a temporary inside a co_await expression is not safe with every compiler we use.
  WeatherQuery query = weather_query(session, city);
  const auto answer = co_await fetch_current_weather(session.services, std::move(query));
  if (!answer) {
    show_weather_failure(session, answer.error(), city);
    co_return;
  }

  // The service always sends a condition; without one the label is simply left empty.
  const std::string label =
      answer->weather.empty() ? std::string() : current_label(answer->weather.front());
  const std::string temperature = shortest_decimal(answer->main.temp);
  const std::string humidity = std::to_string(answer->main.humidity);
  const std::string pressure = std::to_string(answer->main.pressure);
  const std::string speed = shortest_decimal(answer->wind.speed);
  const std::string direction = std::to_string(answer->wind.deg);

  const std::string title = "Météo actuelle pour " + answer->name + " :";
  show_block(session, title);
  speak(session, title);
  show_block(session, "Température : " + temperature + "°C");
  speak(session, "Température : " + temperature + "°Celsius");
  show_block(session, "Description : " + label);
  show_block(session, "Humidité : " + humidity + "%");
  show_block(session, "Pression : " + pressure + " hPa");
  show_block(session, "Vitesse du vent : " + speed + " m/s");
  show_block(session, "Direction du vent : " + direction + "°");
  speak(session, strip_emoji("Description : " + label + "\nHumidité : " + humidity + "%\nPression : " + pressure +
                             " hPa\nVitesse du vent : " + speed + " mètre par seconde\nDirection du vent : " +
                             direction + "°"));
}

}  // namespace orvane
