// The built-in Unicode rules of the Windows build beside ICU, which the Linux build uses, on the
// work of an about question: the two patterns, the line breaks and the widths of the about text.
#include <benchmark/benchmark.h>

#include "tools/about.hpp"
#include "unicode/builtin/text_layout_builtin.hpp"
#include "unicode/text_layout.hpp"

namespace {

const std::string NEAR_KIND = "(marque|entreprise|societe).{0,16}orvane|orvane.{0,16}(marque|entreprise|societe)";
const std::string LINE = "je voudrais en savoir plus sur orvane, la petite entreprise";

void patterns_icu(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::regex_search(NEAR_KIND, LINE));
}
BENCHMARK(patterns_icu);

void patterns_builtin(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::builtin::regex_search(NEAR_KIND, LINE));
}
BENCHMARK(patterns_builtin);

void line_breaks_icu(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::line_break_opportunities(orvane::ABOUT_TEXT));
}
BENCHMARK(line_breaks_icu);

void line_breaks_builtin(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::builtin::line_break_opportunities(orvane::ABOUT_TEXT));
}
BENCHMARK(line_breaks_builtin);

// Emoji and accents, so that the widths go through the character clusters.
const std::string MIXED = "✨ Vedidi ✨ Prévisions détaillées 📅 — 💧 65 % 💨 12 km/h ☀️ 日本";

void widths_icu(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::display_width(MIXED));
}
BENCHMARK(widths_icu);

void widths_builtin(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::builtin::display_width(MIXED));
}
BENCHMARK(widths_builtin);

}  // namespace
