// Whole turns of the command loop on arbitrary lines, with in-memory services: no network, no
// processes, no waits. The input is the typed lines; after a NUL byte, the rest is the body
// every web request gets back (without one, the weather service's recorded answers).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"

namespace {

std::string fixture(const char* name) {
  std::ifstream file(std::string(ORVANE_FIXTURES) + "/weather/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string CURRENT = fixture("current_saint_etienne.json");
const std::string FORECAST = fixture("forecast_pau.json");

// Out of the extern "C" entry point: g++ 12 gives a coroutine lambda inside one a name that
// clashes with its own frame's.
void run_turns(std::string_view input, bool forgiving) {
  const std::size_t split = input.find('\0');
  const std::string_view typed = input.substr(0, split);
  const std::optional<std::string> body =
      split == std::string_view::npos ? std::nullopt : std::optional<std::string>(input.substr(split + 1));

  orvane::testing::FakeWorld world;
  for (std::size_t start = 0; start <= typed.size();) {
    const std::size_t end = std::min(typed.find('\n', start), typed.size());
    world.input.emplace_back(typed.substr(start, end - start));
    start = end + 1;
  }
  world.services.http = [&body](orvane::HttpRequest request) -> asio::awaitable<orvane::HttpResult> {
    if (body) co_return orvane::HttpResponse{.status = 200, .body = *body};
    if (request.url.find("/forecast") != std::string::npos) co_return orvane::HttpResponse{.status = 200, .body = FORECAST};
    if (request.url.find("/weather") != std::string::npos) co_return orvane::HttpResponse{.status = 200, .body = CURRENT};
    co_return orvane::HttpResponse{.status = 404};
  };
  orvane::Session session = world.make_session();
  session.settings.weather_server = "http://127.0.0.1:9";
  session.settings.update_server = "http://127.0.0.1:9";
  session.settings.forgiving_mode = forgiving;
  (void)orvane::testing::run_sync(orvane::run_command_loop(session));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The same lines as the fixed phrases read them, then as the forgiving mode does.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  run_turns(input, false);
  run_turns(input, true);
  return 0;
}
