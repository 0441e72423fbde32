// Condition labels: one exact table for English texts, one fragment table for French ones.
#include "weather/description_translation.hpp"

#include <array>

#include "unicode/text.hpp"

namespace orvane {
namespace {

struct Label {
  std::string_view key;
  std::string_view label;
};

constexpr std::array<Label, 14> CURRENT_LABELS{{
    {"clear sky", "ciel dégagé ☀️"},
    {"few clouds", "quelques nuages 🌤️"},
    {"scattered clouds", "nuages dispersés 🌥️"},
    {"broken clouds", "nuages fragmentés ☁️"},
    {"shower rain", "pluie d'averse 🌧️"},
    {"rain", "pluie 🌧️"},
    {"thunderstorm", "orage ⛈️"},
    {"snow", "neige ❄️"},
    {"mist", "brume 🌫️"},
    {"overcast clouds", "couvert ☁️"},
    {"wind", "vent 💨"},
    {"sunny", "ensoleillé ☀️"},
    {"moderate rain", "pluie modéré 🌧️"},
    {"light rain", "petite pluie 🌧️"},
}};

struct FragmentGroup {
  std::array<std::string_view, 4> fragments;  // unused places are empty
  std::string_view label;
};

// Earlier groups win: "pluie" at the end of the rain group catches every French rain text that
// the light-rain group did not, so heavy rain is only recognised in English.
constexpr std::array<FragmentGroup, 12> FORECAST_LABELS{{
    {{"ciel degage", "clear sky"}, "ciel dégagé ☀️"},
    {{"peu nuageux", "quelques nuages", "few clouds"}, "peu nuageux 🌤️"},
    {{"nuages disperses", "scattered clouds", "partiellement nuageux"}, "nuages épars 🌥️"},
    {{"nuages fragmentes", "broken clouds", "nuageux"}, "nuageux ☁️"},
    {{"couvert", "overcast clouds"}, "couvert ☁️"},
    {{"legere pluie", "pluie faible", "light rain"}, "légère pluie 🌦️"},
    {{"pluie moderee", "moderate rain", "pluie"}, "pluie 🌧️"},
    {{"forte pluie", "heavy rain"}, "forte pluie 🌧️💧"},
    {{"averse", "shower"}, "averses 🌧️"},
    {{"orage", "thunderstorm"}, "orage ⛈️"},
    {{"neige", "snow"}, "neige ❄️"},
    {{"brume", "brouillard", "mist", "fog"}, "brume 🌫️"},
}};

struct CodeLabel {
  std::uint64_t first;
  std::uint64_t last;
  std::string_view label;
};

// The WMO interpretation codes, onto the labels the other service's texts get.
constexpr std::array<CodeLabel, 16> WMO_LABELS{{
    {0, 0, "ciel dégagé ☀️"},
    {1, 1, "peu nuageux 🌤️"},
    {2, 2, "nuages épars 🌥️"},
    {3, 3, "couvert ☁️"},
    {45, 48, "brume 🌫️"},
    {51, 55, "légère pluie 🌦️"},
    {56, 57, "pluie verglaçante 🌧️"},
    {61, 61, "légère pluie 🌦️"},
    {63, 63, "pluie 🌧️"},
    {65, 65, "forte pluie 🌧️💧"},
    {66, 67, "pluie verglaçante 🌧️"},
    {71, 77, "neige ❄️"},
    {80, 82, "averses 🌧️"},
    {85, 86, "neige ❄️"},
    {95, 95, "orage ⛈️"},
    {96, 99, "orage ⛈️"},
}};

struct CodePointRange {
  char32_t first;
  char32_t last;
};

constexpr std::array<CodePointRange, 5> EMOJI_RANGES{{
    {0x1F600, 0x1F64F},
    {0x1F300, 0x1F5FF},
    {0x1F680, 0x1F6FF},
    {0x2600, 0x26FF},
    {0x2700, 0x27BF},
}};

}  // namespace

std::string translate_current_description(std::string_view description) {
  const std::string lowered = to_lower(description);
  for (const Label& row : CURRENT_LABELS)
    if (lowered == row.key) return std::string(row.label);
  return std::string(description);
}

std::string translate_forecast_description(std::string_view description) {
  const std::string normalized = normalize_text(description);
  for (const FragmentGroup& group : FORECAST_LABELS)
    for (const std::string_view fragment : group.fragments)
      if (!fragment.empty() && contains(normalized, fragment)) return std::string(group.label);
  return std::string(description);
}

std::string_view wmo_label(std::uint64_t code) {
  for (const CodeLabel& row : WMO_LABELS)
    if (code >= row.first && code <= row.last) return row.label;
  return "conditions inconnues";
}

std::string current_label(const Weather& condition) {
  return condition.is_label ? condition.description : translate_current_description(condition.description);
}

std::string forecast_label(const Weather& condition) {
  return condition.is_label ? condition.description : translate_forecast_description(condition.description);
}

std::string strip_emoji(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t code_point = next_code_point(text, pos);
    if (!is_emoji(code_point)) out.append(text.substr(start, pos - start));
  }
  return out;
}

bool is_emoji(char32_t code_point) {
  for (const CodePointRange& range : EMOJI_RANGES)
    if (code_point >= range.first && code_point <= range.last) return true;
  return false;
}

}  // namespace orvane
