// The everyday features' reading of a typed line (the date, timers, delayed commands, "laisse
// tomber"), on sentences they take and on lines they must pass on: the cost each line pays
// before it reaches the features further down the table.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "tools/calendar.hpp"
#include "tools/never_mind.hpp"
#include "tools/timer.hpp"
#include "unicode/text.hpp"

namespace {

constexpr std::array<std::string_view, 16> SENTENCES{
    "quelle est la date",
    "on est le combien",
    "minuteur 5 minutes",
    "mets un minuteur de 1 heure et 5 minutes",
    "crée un minuteur pâtes de dix minutes",
    "démarre un minuteur pour 1 h 30",
    "combien de temps reste-t-il au minuteur pâtes",
    "arrête tous les minuteurs",
    "dans 10 minutes météo à lyon",
    "lance firefox dans 5 minutes",
    "laisse tomber",
    "tais-toi",
    "météo à saint-étienne",
    "quelle heure est-il ?",
    "prévisions météo détaillées rio de janeiro sur 5 jours",
    "c'est quoi le covid-19",
};

void read_everyday_line(benchmark::State& state, bool forgiving) {
  std::array<std::string, SENTENCES.size()> lowered;
  for (std::size_t i = 0; i < SENTENCES.size(); ++i) lowered[i] = orvane::to_lower(SENTENCES[i]);
  for (auto _ : state) {
    for (const std::string& line : lowered) {
      if (forgiving) {
        benchmark::DoNotOptimize(orvane::read_forgiving_timer_request(line));
        benchmark::DoNotOptimize(orvane::is_forgiving_date_question(line));
        benchmark::DoNotOptimize(orvane::read_forgiving_never_mind(line, false));
      } else {
        benchmark::DoNotOptimize(orvane::read_timer_request(line));
        benchmark::DoNotOptimize(orvane::is_date_question(line));
        benchmark::DoNotOptimize(orvane::read_never_mind(line, false));
      }
      benchmark::DoNotOptimize(orvane::read_delayed_request(line));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lowered.size()));
}

void everyday_fixed_reading(benchmark::State& state) { read_everyday_line(state, false); }
void everyday_forgiving_reading(benchmark::State& state) { read_everyday_line(state, true); }
BENCHMARK(everyday_fixed_reading);
BENCHMARK(everyday_forgiving_reading);

}  // namespace
