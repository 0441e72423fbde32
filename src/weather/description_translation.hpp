// French labels with an emoji for the service's condition texts, and emoji removal for speech.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "weather/weather_response.hpp"

namespace orvane {

// The current-weather answers are in English and matched whole; unknown texts come back as given.
std::string translate_current_description(std::string_view description);
// The forecast answers are in French; fragments are sought in the normalised text.
std::string translate_forecast_description(std::string_view description);

// The French label of a WMO weather code, among the labels above; unknown codes get
// "conditions inconnues".
std::string_view wmo_label(std::uint64_t code);

// What a report shows for a condition: a label as it is, otherwise the translation above.
std::string current_label(const Weather& condition);
std::string forecast_label(const Weather& condition);

// The text without its emoji; variation selectors and everything else stay.
std::string strip_emoji(std::string_view text);
bool is_emoji(char32_t code_point);

}  // namespace orvane
