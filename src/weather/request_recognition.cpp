// Weather requests are recognised by fixed French phrases found anywhere in the line.
#include "weather/request_recognition.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "unicode/text.hpp"

namespace orvane {
namespace {

// Some rows are covered by earlier ones; they stay so that the table reads as the phrases we
// listened for, in the order we try them.
constexpr std::array<std::string_view, 6> FORECAST_PHRASES_BEFORE_DAYS{
    "prévisions météo", "prévisions météo à", "météo sur 3 jours",
    "météo sur 5 jours", "prévision météo", "météo pour les prochains jours",
};
constexpr std::string_view WEATHER_AT = "météo à ";
constexpr std::array<std::string_view, 3> DAY_SPANS{"3 jours", "5 jours", "plusieurs jours"};
constexpr std::array<std::string_view, 4> FORECAST_PHRASES_AFTER_DAYS{
    "quel temps fera-t-il", "temps prévu", "temps pour les prochains jours", "quelle météo sur plusieurs jours",
};

constexpr std::array<std::string_view, 10> CURRENT_WEATHER_PHRASES{
    "quelle est la météo de", "donne moi la météo de", "donne la météo de", "quelle est la météo à",
    "dis moi la météo de",    "quelle météo à",        "météo à",           "météo sur",
    "météo de",               "météo",
};

// Sought in the normalised text, so without accents.
constexpr std::array<std::string_view, 5> DETAIL_WORDS{"detail", "heure par heure", "toutes les heures", "complet",
                                                       "complete"};

template <std::size_t N>
bool contains_any(std::string_view text, const std::array<std::string_view, N>& phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [text](std::string_view phrase) { return contains(text, phrase); });
}

}  // namespace

bool is_forecast_request(std::string_view text) {
  const std::string lowered = to_lower(text);
  if (contains_any(lowered, FORECAST_PHRASES_BEFORE_DAYS)) return true;
  if (contains(lowered, WEATHER_AT) && contains_any(lowered, DAY_SPANS)) return true;
  return contains_any(lowered, FORECAST_PHRASES_AFTER_DAYS);
}

bool is_current_weather_request(std::string_view text) { return contains_any(text, CURRENT_WEATHER_PHRASES); }

bool is_detailed_forecast_request(std::string_view text) { return contains_any(normalize_text(text), DETAIL_WORDS); }

unsigned forecast_day_count(std::string_view text) {
  if (contains(text, "5 jours")) return 5;
  return 3;
}

}  // namespace orvane
