/*
 * Checks the weather-description translators and the emoji helpers. Current descriptions are
 * matched whole after lowering, and any unknown text, one with a trailing space included, comes
 * back exactly as received. Forecast descriptions are normalised in case and spacing, then
 * searched for fragments, and the first group that matches decides the label. strip_emoji removes
 * only the code points is_emoji accepts, and the range suite pins both bounds of each range from
 * inside and outside.
 */
#include "weather/description_translation.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A raw description and the exact label expected, emoji and variation selectors included.
struct LabelCase {
  const char* description;
  const char* label;
};

class CurrentLabels : public ::testing::TestWithParam<LabelCase> {};

// "Clear Sky" and "RAIN" match after lowering, but "clear sky " does not, so the text is never
// trimmed before matching.
TEST_P(CurrentLabels, MatchTheWholeLowerCasedText) {
  EXPECT_EQ(translate_current_description(GetParam().description), GetParam().label);
}

// Labels spelled with escapes so that every emoji and variation selector is checked.
INSTANTIATE_TEST_SUITE_P(
    Texts, CurrentLabels,
    ::testing::Values(LabelCase{"Clear Sky", "ciel d\u00E9gag\u00E9 \u2600\uFE0F"},
                      LabelCase{"few clouds", "quelques nuages \U0001F324\uFE0F"},
                      LabelCase{"scattered clouds", "nuages dispers\u00E9s \U0001F325\uFE0F"},
                      LabelCase{"broken clouds", "nuages fragment\u00E9s \u2601\uFE0F"},
                      LabelCase{"shower rain", "pluie d'averse \U0001F327\uFE0F"},
                      LabelCase{"RAIN", "pluie \U0001F327\uFE0F"},
                      LabelCase{"thunderstorm", "orage \u26C8\uFE0F"}, LabelCase{"snow", "neige \u2744\uFE0F"},
                      LabelCase{"mist", "brume \U0001F32B\uFE0F"},
                      LabelCase{"overcast clouds", "couvert \u2601\uFE0F"}, LabelCase{"wind", "vent \U0001F4A8"},
                      LabelCase{"sunny", "ensoleill\u00E9 \u2600\uFE0F"},
                      LabelCase{"moderate rain", "pluie mod\u00E9r\u00E9 \U0001F327\uFE0F"},
                      LabelCase{"light rain", "petite pluie \U0001F327\uFE0F"},
                      // Unknown texts come back exactly as received.
                      LabelCase{"clear sky ", "clear sky "},
                      LabelCase{"Light Intensity Drizzle", "Light Intensity Drizzle"}, LabelCase{"", ""}));

class ForecastLabels : public ::testing::TestWithParam<LabelCase> {};

// "pluie et neige" gives the rain label, so the rain group is tried before the snow one; "  CIEL
// DÉGAGÉ " matches once case and runs of spaces are normalised; English "heavy rain" gets a label
// of its own, distinct from what French "forte pluie" gets.
TEST_P(ForecastLabels, TakeTheFirstGroupWithAFragmentInTheNormalisedText) {
  EXPECT_EQ(translate_forecast_description(GetParam().description), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ForecastLabels,
    ::testing::Values(LabelCase{"Ciel dégagé", "ciel d\u00E9gag\u00E9 \u2600\uFE0F"},
                      LabelCase{"peu nuageux", "peu nuageux \U0001F324\uFE0F"},
                      LabelCase{"partiellement nuageux", "nuages \u00E9pars \U0001F325\uFE0F"},
                      LabelCase{"nuages dispersés", "nuages \u00E9pars \U0001F325\uFE0F"},
                      LabelCase{"très nuageux", "nuageux \u2601\uFE0F"},
                      LabelCase{"couvert", "couvert \u2601\uFE0F"},
                      LabelCase{"légère pluie", "l\u00E9g\u00E8re pluie \U0001F326\uFE0F"},
                      LabelCase{"pluie modérée", "pluie \U0001F327\uFE0F"},
                      LabelCase{"forte pluie", "pluie \U0001F327\uFE0F"},
                      LabelCase{"heavy rain", "forte pluie \U0001F327\uFE0F\U0001F4A7"},
                      LabelCase{"shower rain", "averses \U0001F327\uFE0F"},
                      LabelCase{"orage", "orage \u26C8\uFE0F"}, LabelCase{"NEIGE", "neige \u2744\uFE0F"},
                      LabelCase{"brouillard", "brume \U0001F32B\uFE0F"},
                      LabelCase{"pluie et neige", "pluie \U0001F327\uFE0F"},
                      LabelCase{"  CIEL   DÉGAGÉ ", "ciel d\u00E9gag\u00E9 \u2600\uFE0F"},
                      LabelCase{"light intensity drizzle", "light intensity drizzle"},
                      LabelCase{"Bruine Légère", "Bruine Légère"}, LabelCase{"", ""}));

// The emoji goes but the space before it and the U+FE0F selector after it remain, so "pluie " plus
// U+1F327 plus U+FE0F becomes "pluie " plus U+FE0F.
TEST(Emoji, StrippingLeavesSpacesAndVariationSelectors) {
  EXPECT_EQ(strip_emoji("pluie \U0001F327\uFE0F"), "pluie \uFE0F");
  EXPECT_EQ(strip_emoji("vent \U0001F4A8"), "vent ");
  EXPECT_EQ(strip_emoji("forte pluie \U0001F327\uFE0F\U0001F4A7 \u00E9t\u00E9"), "forte pluie \uFE0F \u00E9t\u00E9");
  EXPECT_EQ(strip_emoji("Humidité : 80%\nPression : 1012 hPa"), "Humidité : 80%\nPression : 1012 hPa");
  EXPECT_EQ(strip_emoji(""), "");
}

// Each range is pinned at both ends: U+2600 and U+27BF are in while U+25FF and U+27C0 are out, and
// U+1F680 is in while U+1F67F, between two ranges, is out.
TEST(Emoji, RangesAreInclusive) {
  for (const char32_t c : {U'\u2728', U'\U0001F4A7', U'\u2600', U'\u27BF', U'\U0001F600', U'\U0001F64F',
                           U'\U0001F300', U'\U0001F5FF', U'\U0001F680', U'\U0001F6FF', U'\u26FF', U'\u2700'})
    EXPECT_TRUE(is_emoji(c)) << static_cast<unsigned>(c);
  // U+1F650, just past U+1F64F, and U+1F700, just past U+1F6FF, show where those ranges stop.
  for (const char32_t c : {U'\uFE0F', U'\u00E9', U'\u25FF', U'\u27C0', U'\U0001F2FF', U'\U0001F650',
                           U'\U0001F67F', U'\U0001F700', U'\U0001F90D', U'a'})
    EXPECT_FALSE(is_emoji(c)) << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace orvane
