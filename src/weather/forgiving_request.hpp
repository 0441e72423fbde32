// Weather requests read the way people really type them: without accents, with a space before
// "?", with "stp" at the end, and with the city after "à" or "de" wherever it stands in the line.
// Used only when the user turned the forgiving mode on; the fixed phrases stay the default.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The fixed forecast phrases, or, on the line without accents, "prévision", a forecast phrase,
// or a weather word with a span of days ("sur 5 jours", "les prochains jours"), "demain" or a
// detail word ("détaillées", "heure par heure"). Expects the lower-cased line.
bool is_forgiving_forecast_request(std::string_view lowered);
// "météo" with or without accents, "quel temps", "temps qu'il fait", "temps fait-il".
bool is_forgiving_current_weather_request(std::string_view lowered);

// The city of a weather request, lower-cased as given, accents kept; empty when none is left.
// Day counts, detail words, time words ("demain"), polite tails ("stp", "merci") and punctuation
// at either end go first; then the city is what follows the first preposition after the weather
// word ("météo à Rio de Janeiro"), or, without one, what follows the weather words.
std::string extract_forgiving_city(std::string_view lowered);

// 5 for "5 jours" as the fixed rule reads it, and for "les 5 prochains jours"; otherwise 3.
unsigned forgiving_day_count(std::string_view lowered);

}  // namespace orvane
