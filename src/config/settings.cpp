// From the raw keys of the file to the checked settings.
#include "config/settings.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "build_settings.hpp"

namespace orvane {
namespace {

constexpr std::string_view DEFAULT_WEATHER_SERVER = "https://api.openweathermap.org";
constexpr std::string_view DEFAULT_OPEN_METEO_SERVER = "https://api.open-meteo.com";
constexpr std::string_view DEFAULT_GEOCODING_SERVER = "https://geocoding-api.open-meteo.com";

bool enabled(const ConfigMap& map, std::string_view key, bool when_absent) {
  const auto value = config_value(map, key);
  return value ? *value == "oui" : when_absent;
}

// An empty value names nothing: "ville_par_defaut =" would send an empty city.
std::optional<std::string> named(const ConfigMap& map, std::string_view key) {
  auto value = config_value(map, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::optional<std::string> named_as_written(const ConfigMap& map, std::string_view key) {
  auto value = config_written_value(map, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

Settings settings_from(const ConfigMap& map) {
  // Names are shown as the user wrote them; the values compared or sent stay lower-cased.
  const auto assistant_name = config_written_value(map, "nom_de_l_assistant");
  const auto weather_service = config_value(map, "service_meteo");
  return Settings{
      .show_logo = enabled(map, "afficher_le_logo", true),
      .loading_animation = enabled(map, "afficher_simulation_chargement", true),
      .assistant_name = assistant_name && !assistant_name->empty() ? *assistant_name : "Vedidi",
      .user_name = config_written_value(map, "votre_nom").value_or("Utilisateur"),
      .api_key = config_value(map, "apikey").value_or(""),
      .voice_help = enabled(map, "aide_vocale", false),
      .startup_weather = enabled(map, "afficher_la_meteo_au_demarrage", false),
      .default_city = named(map, "ville_par_defaut").value_or("Paris"),
      .default_city_written = named_as_written(map, "ville_par_defaut").value_or("Paris"),
      .weather_server = config_value(map, "serveur_meteo").value_or(std::string(DEFAULT_WEATHER_SERVER)),
      .weather_service = weather_service && *weather_service == "open-meteo" ? WeatherService::open_meteo
                                                                               : WeatherService::openweathermap,
      .weather_service_named = weather_service.has_value(),
      .open_meteo_server =
          config_value(map, "serveur_open_meteo").value_or(std::string(DEFAULT_OPEN_METEO_SERVER)),
      .geocoding_server = config_value(map, "serveur_geocodage").value_or(std::string(DEFAULT_GEOCODING_SERVER)),
      .update_server = config_value(map, "serveur_mise_a_jour").value_or(ORVANE_UPDATE_SERVER),
      .forgiving_mode = enabled(map, "comprehension_souple", false),
      .keep_history = enabled(map, "garder_l_historique", true),
  };
}

}  // namespace orvane
