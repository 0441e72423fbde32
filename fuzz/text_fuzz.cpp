// The text functions on arbitrary bytes: normalising, the request detectors, both city
// extractors, the about-question test and the wrapping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/phrases.hpp"
#include "tools/about.hpp"
#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"
#include "unicode/text_wrap.hpp"
#include "update/download.hpp"
#include "weather/city_extraction.hpp"
#include "weather/request_recognition.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the wrapping width (0 included), the rest is the text.
  const std::size_t width = size > 0 ? data[0] : 80;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string_view text = size > 0 ? raw.substr(1) : raw;

  (void)orvane::normalize_text(text);
  (void)orvane::trim_white_space(text);
  (void)orvane::split_white_space(text);
  const std::string lowered = orvane::to_lower(text);
  (void)orvane::is_forecast_request(text);
  (void)orvane::is_current_weather_request(lowered);
  (void)orvane::is_detailed_forecast_request(text);
  (void)orvane::forecast_day_count(text);
  (void)orvane::is_joke_request(text);
  (void)orvane::is_update_request(lowered);
  (void)orvane::extract_forecast_city(lowered);
  (void)orvane::extract_current_weather_city(lowered);
  (void)orvane::is_question_about(text, "orvane");
  (void)orvane::is_question_about("qui est orvane", text);
  (void)orvane::wrap_text(text, width);
  (void)orvane::display_width(text);
  (void)orvane::line_break_opportunities(text);
  (void)orvane::grapheme_boundaries(text);
  return 0;
}
