#include "support/fake_services.hpp"

#include "platform/interruption.hpp"
#include "session/dates.hpp"
#include "session/phrases.hpp"

namespace orvane::testing {
namespace {

// Tests only ever talk to servers of their own on this machine.
bool is_loopback(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return false;
  std::string_view host = url.substr(scheme_end + 3);
  host = host.starts_with('[') ? host.substr(0, host.find(']') + 1) : host.substr(0, host.find_first_of(":/?#"));
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

asio::awaitable<void> end_of_task(std::exception_ptr failure) {
  if (failure) std::rethrow_exception(failure);
  co_return;
}

}  // namespace

FakeWorld::FakeWorld() : services{.out = out, .err = err} {
  services.read_line = [this](std::string_view prompt) -> ReadLineResult {
    out << prompt;
    if (read_error) return std::unexpected(*read_error);
    if (input.empty()) return std::optional<std::string>{};
    std::string line = std::move(input.front());
    input.pop_front();
    return std::optional<std::string>{std::move(line)};
  };
  services.colour = true;
  services.environment = [this](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  services.home_folder = [this] { return home; };
  services.downloads_folder = [this] { return downloads; };
  services.local_time = [this] { return time; };
  // The fixed local time stands for an instant in a zone one hour east of UTC, and the wall
  // clock moves on with the steady one.
  services.utc_now = [this] {
    return seconds_as_if_utc(time) - UTC_OFFSET +
           std::chrono::duration_cast<std::chrono::seconds>(steady.time_since_epoch()).count();
  };
  services.local_time_at = [](std::int64_t utc) { return time_from_seconds_as_if_utc(utc + UTC_OFFSET); };
  services.utc_seconds_at = [](const LocalTime& local) { return seconds_as_if_utc(local) - UTC_OFFSET; };
  services.steady_now = [this] { return steady; };
  services.random_below = [this](std::uint64_t bound) -> std::uint64_t {
    if (random_values.empty()) return 0;
    const std::uint64_t value = random_values.front();
    random_values.pop_front();
    return value % bound;
  };
  services.sleep = [this](std::chrono::milliseconds duration) { sleeps.push_back(duration); };
  services.wait = [this](std::chrono::milliseconds duration) -> asio::awaitable<void> {
    waits.push_back(duration);
    steady += duration;
    co_return;
  };
  services.http = [](HttpRequest request) -> asio::awaitable<HttpResult> {
    if (!is_loopback(request.url))
      co_return std::unexpected(TransportFailure{true, "réseau hors de cette machine refusé en test : " + request.url});
    // As the program does: Ctrl+C ends the exchange, then unwinds its caller.
    request.cancelled = interruption_requested;
    HttpResult result = perform_http(request);
    stop_if_interrupted();
    co_return result;
  };
  services.create_voice = [this]() -> std::expected<Voice, std::string> {
    Voice voice;
    voice.set_rate = [this](double rate) -> std::expected<void, std::string> {
      rates.push_back(rate);
      return {};
    };
    voice.speak = [this](std::string_view text) -> std::expected<void, std::string> {
      if (voice_fails) return std::unexpected(std::string("aucune sortie audio"));
      spoken.emplace_back(text);
      return {};
    };
    voice.stop = [this] { ++voice_stops; };
    return voice;
  };
  services.open_url = [this](const std::string& url) -> std::expected<void, std::string> {
    if (browser_fails) return std::unexpected(std::string("pas de navigateur"));
    opened_urls.push_back(url);
    return {};
  };
  services.open_file = [this](const std::string& path) -> std::expected<void, std::string> {
    if (browser_fails) return std::unexpected(std::string("pas de navigateur"));
    opened_files.push_back(path);
    return {};
  };
  services.start_process = [this](const std::string& program, const std::vector<std::string>& arguments,
                                  ProcessOptions) -> std::expected<StartedProcess, std::string> {
    std::vector<std::string> call{program};
    call.insert(call.end(), arguments.begin(), arguments.end());
    started.push_back(std::move(call));
    return StartedProcess{static_cast<long long>(started.size())};
  };
  services.poll_process = [](const StartedProcess&) -> std::expected<std::optional<int>, std::string> {
    return std::optional<int>{};
  };
  services.launcher_search_roots = [] { return std::vector<std::filesystem::path>{}; };
  services.discord_path = "/nonexistent/discord";
  // Runs the task to its end before returning, on a loop of its own, so nothing outlives the call.
  services.start_on_worker = [](std::function<asio::awaitable<void>()> task) {
    asio::io_context context;
    std::exception_ptr failure;
    asio::co_spawn(context, task(), [&failure](std::exception_ptr error) { failure = error; });
    context.run();
    return StartedTask{.finished = [failure] { return end_of_task(failure); }};
  };
  services.release_process = [](const StartedProcess&) {};
}

Session FakeWorld::make_session() {
  Session session{.services = services};
  session.sparkle = "✨";
  session.settings.assistant_name = "Vedidi";
  session.settings.user_name = "Marie";
  session.settings.api_key = "0123456789abcdef0123456789abcdef";
  session.settings.default_city = "Paris";
  session.settings.default_city_written = "Paris";
  session.voice = *services.create_voice();
  session.settings.voice_help = true;
  return session;
}

}  // namespace orvane::testing
