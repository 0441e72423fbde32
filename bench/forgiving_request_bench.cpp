// A turn's recognition work on 200 typed lines: the fixed phrases (detectors, then the city
// extraction the loop would run) beside the forgiving mode's reading of the same lines.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "tools/forgiving_phrasing.hpp"
#include "unicode/text.hpp"
#include "weather/city_extraction.hpp"
#include "weather/forgiving_request.hpp"
#include "weather/request_recognition.hpp"

namespace {

constexpr std::array<std::string_view, 20> SHAPES{
    "météo {}",
    "meteo {}",
    "quelle est la météo à {} ?",
    "peux-tu me donner la météo de {} ?",
    "prévisions météo {} sur 5 jours",
    "prevision meteo {}",
    "quel temps fait-il à {}",
    "la météo à {} stp",
    "météo de {} s'il te plaît",
    "prévisions météo détaillées {}",
    "quel temps fera-t-il à {} demain",
    "météo pour les 5 prochains jours à {}",
    "Quelle heure est-il ?",
    "lance steam",
    "ouvre firefox",
    "2+2",
    "qui es-tu ?",
    "aide-moi",
    "c'est quoi le covid-19",
    "donne moi la taille de ma bite",
};
constexpr std::array<std::string_view, 10> CITIES{"Lyon", "Saint-Étienne", "Rio de Janeiro", "New York", "Pau",
                                                  "La Rochelle", "Aix en Provence", "Brest", "Nice", "Ajaccio"};

// Lower-cased, as the loop hands them over.
const std::vector<std::string>& lines() {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> made;
    for (const std::string_view city : CITIES) {
      for (const std::string_view shape : SHAPES) {
        std::string line(shape);
        if (const std::size_t hole = line.find("{}"); hole != std::string::npos) line.replace(hole, 2, city);
        made.push_back(orvane::to_lower(line));
      }
    }
    return made;
  }();
  return table;
}

void fixed_phrases_200_lines(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& line : lines()) {
      std::string city;
      if (orvane::is_forecast_request(line)) {
        city = orvane::extract_forecast_city(line);
        benchmark::DoNotOptimize(orvane::is_detailed_forecast_request(line));
      } else if (orvane::is_current_weather_request(line)) {
        city = orvane::extract_current_weather_city(line);
      }
      benchmark::DoNotOptimize(city);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines().size()));
}
BENCHMARK(fixed_phrases_200_lines);

// The same work and, for the lines that are no weather request, the tools' loose readings that
// the forgiving mode adds further down the checks.
void forgiving_mode_200_lines(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& line : lines()) {
      std::string city;
      if (orvane::is_forgiving_forecast_request(line)) {
        city = orvane::extract_forgiving_city(line);
        benchmark::DoNotOptimize(orvane::is_detailed_forecast_request(line));
      } else if (orvane::is_forgiving_current_weather_request(line)) {
        city = orvane::extract_forgiving_city(line);
      } else {
        benchmark::DoNotOptimize(orvane::forgiving_application_name(line));
        benchmark::DoNotOptimize(orvane::is_forgiving_help_request(line));
        benchmark::DoNotOptimize(orvane::looks_like_arithmetic(line));
      }
      benchmark::DoNotOptimize(city);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines().size()));
}
BENCHMARK(forgiving_mode_200_lines);

}  // namespace
