// Decoding and rendering a full forecast answer (40 entries, with the members the service sends
// and we ignore), the work a forecast report does once the body has arrived; beside it, the
// JSON reader's plain document parse of the same body as the peer.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>

#include "weather/detailed_forecast_report.hpp"
#include "weather/forecast_report.hpp"
#include "weather/forecast_views.hpp"
#include "weather/weather_response.hpp"

namespace {

constexpr const char* DESCRIPTIONS[] = {"ciel dégagé", "peu nuageux", "nuages dispersés", "couvert",
                                        "légère pluie", "nuageux",    "partiellement nuageux", "orage"};

// Stamps every 3 hours from 2025-03-14 21:00, as the service numbers them.
std::string forecast_body() {
  std::string list;
  for (int i = 0; i < 40; ++i) {
    const int hours = 21 + 3 * i;
    const int day = 14 + hours / 24;
    const double temp = 4.0 + (i * 37 % 11) * 0.85 - (i % 4) * 1.15;
    const double speed = 1.0 + (i * 13 % 17) / 4.0;
    if (i > 0) list += ",";
    list += fmt::format(
        R"({{"dt":{},"main":{{"temp":{},"feels_like":{},"temp_min":{},"temp_max":{},"pressure":{},"sea_level":{},)"
        R"("grnd_level":998,"humidity":{},"temp_kf":0}},"weather":[{{"id":500,"main":"Rain","description":"{}",)"
        R"("icon":"10n"}}],"clouds":{{"all":{}}},"wind":{{"speed":{},"deg":{},"gust":{}}},"visibility":10000,)"
        R"("pop":0.2,"rain":{{"3h":0.42}},"sys":{{"pod":"n"}},"dt_txt":"2025-03-{:02} {:02}:00:00"}})",
        1741986000 + 10800 * i, temp, temp - 1.3, temp, temp, 1016 + i % 7, 1016 + i % 7, 60 + i * 7 % 35,
        DESCRIPTIONS[i % 8], i * 17 % 100, speed, i * 41 % 360, speed * 1.6, day, hours % 24);
  }
  return R"({"cod":"200","message":0,"cnt":40,"list":[)" + list +
         R"(],"city":{"id":2988358,"name":"Pau","coord":{"lat":43.2951,"lon":-0.3708},"country":"FR",)"
         R"("population":82697,"timezone":3600,"sunrise":1741933468,"sunset":1741976144}})";
}

const std::string& body() {
  static const std::string text = forecast_body();
  return text;
}

void decode_forecast(benchmark::State& state) {
  for (auto _ : state) {
    auto forecast = orvane::decode_forecast_response(body());
    if (!forecast) state.SkipWithError(forecast.error().c_str());
    benchmark::DoNotOptimize(forecast);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}
BENCHMARK(decode_forecast);

// The peer: the JSON reader's own document parse of the same body, with no checks at all.
void peer_json_document_parse(benchmark::State& state) {
  for (auto _ : state) {
    auto document = nlohmann::json::parse(body());
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}
BENCHMARK(peer_json_document_parse);

void decode_and_render_forecast(benchmark::State& state) {
  const auto days = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    auto forecast = orvane::decode_forecast_response(body());
    if (!forecast) state.SkipWithError(forecast.error().c_str());
    std::string text = orvane::render_forecast(
        orvane::showable_forecast(std::move(*forecast), orvane::NeedsTime::no), days, true);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(decode_and_render_forecast)->Arg(3)->Arg(5);

void decode_and_render_detailed_forecast(benchmark::State& state) {
  const auto days = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    auto forecast = orvane::decode_forecast_response(body());
    if (!forecast) state.SkipWithError(forecast.error().c_str());
    std::string text = orvane::render_detailed_forecast(
        orvane::showable_forecast(std::move(*forecast), orvane::NeedsTime::yes), days, "✨", "Vedidi", true);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(decode_and_render_detailed_forecast)->Arg(3)->Arg(5);

}  // namespace
