// Weather requests read the way people really type them: without accents, with a space before
// "?", with "stp" at the end, and with the city after "à" or "de" wherever it stands in the line.
// Used only when the user turned the forgiving mode on; the fixed phrases stay the default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The fixed forecast phrases, or, on the line without accents, "prévision", a forecast phrase,
// or a weather word with a span of days ("sur 5 jours", "les prochains jours"), "demain" or a
// detail word ("détaillées", "heure par heure"). Expects the lower-cased line.
bool is_forgiving_forecast_request(std::string_view lowered);
// "météo" with or without accents, "quel temps", "temps qu'il fait", "temps fait-il".
bool is_forgiving_current_weather_request(std::string_view lowered);

// The cities of a weather request, lower-cased as given, accents kept; none when none is left.
// Day counts, detail words, time words ("demain matin", "ce soir", "la semaine prochaine"),
// polite tails ("stp", "merci") and punctuation at either end go first; then the city is what
// follows the first preposition after the weather word ("météo à Rio de Janeiro"), or, without
// one, what follows the weather words. A comma ends it ("Lyon, France"), "et" starts the next
// one ("à Lyon et à Paris"), and the article fused in "au", "du", "aux" belongs to it ("au Mans"
// is "le mans"). A verb after the weather word leaves no city before the next preposition ("la
// météo est nulle").
std::vector<std::string> extract_forgiving_cities(std::string_view lowered);
// The first of them; empty when there is none.
std::string extract_forgiving_city(std::string_view lowered);

// 5 for "5 jours" as the fixed rule reads it, for "les 5 prochains jours" and for a week
// ("la semaine prochaine", "ce week-end"); otherwise 3.
unsigned forgiving_day_count(std::string_view lowered);

}  // namespace orvane
