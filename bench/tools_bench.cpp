// The local tools' work per line: recognising a question about the assistant (two patterns
// compiled on each call when no phrase matches), wrapping the about text, and a calculation.
#include <benchmark/benchmark.h>

#include "tools/about.hpp"
#include "tools/calculator.hpp"
#include "unicode/text_wrap.hpp"

namespace {

void question_by_phrase(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::is_question_about("bonjour, qui est orvane ?", "Orvane"));
}
BENCHMARK(question_by_phrase);

void question_by_patterns(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(orvane::is_question_about("je voudrais en savoir plus sur orvane", "Orvane"));
}
BENCHMARK(question_by_patterns);

void wrap_about_text(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvane::wrap_text(orvane::ABOUT_TEXT, 80));
}
BENCHMARK(wrap_about_text);

void calculate_line(benchmark::State& state) {
  for (auto _ : state) {
    const auto result = orvane::calculate(orvane::normalize_expression("0.1+0.2"));
    benchmark::DoNotOptimize(orvane::format_number(*result));
  }
}
BENCHMARK(calculate_line);

}  // namespace
