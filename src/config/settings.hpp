// The configuration as the program uses it: each key read once into a typed field, with the
// fallback it takes when the file leaves it out.
#pragma once

#include <string>

#include "config/config.hpp"

namespace orvane {

// The weather service the reports ask; only `service_meteo = open-meteo` leaves the first.
enum class WeatherService { openweathermap, open_meteo };

struct Settings {
  bool show_logo = true;                // afficher_le_logo
  bool loading_animation = true;        // afficher_simulation_chargement
  std::string assistant_name{};         // nom_de_l_assistant, as written; "Vedidi" when absent or empty
  std::string user_name{};              // votre_nom, as written; "Utilisateur" when absent
  std::string api_key{};                // apikey
  bool voice_help = false;              // aide_vocale
  bool startup_weather = false;         // afficher_la_meteo_au_demarrage
  std::string default_city{};           // ville_par_defaut, lower-cased for the requests; "Paris" when absent
  std::string default_city_written{};   // the same as written, for the texts that name it
  std::string weather_server{};         // serveur_meteo
  WeatherService weather_service = WeatherService::openweathermap;  // service_meteo
  bool weather_service_named = false;   // service_meteo is in the file, whatever its value
  std::string open_meteo_server{};      // serveur_open_meteo
  std::string geocoding_server{};       // serveur_geocodage
  std::string update_server{};          // serveur_mise_a_jour; the build's server when absent
  bool forgiving_mode = false;          // comprehension_souple
  bool keep_history = true;             // garder_l_historique
};

// A switch is on for "oui" only; an absent key keeps the default above.
Settings settings_from(const ConfigMap& map);

}  // namespace orvane
