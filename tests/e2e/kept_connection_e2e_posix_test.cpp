// Three weather requests typed into one session of the built program go out on one connection,
// over plain HTTP and over TLS. The program trusts only the system's authorities, so the TLS
// run happens in a private mount namespace where the system bundle is the test's certificate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "support/eventually.hpp"
#include "support/http_loopback.hpp"
#include "support/private_mounts.hpp"
#include "support/pty_session.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::LoopbackServer;
using testing::ProgramSetup;
using testing::TempDir;

constexpr std::string_view SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";
constexpr std::string_view THREE_REQUESTS =
    "météo à lyon\nprévisions météo lyon\nprévisions météo détaillées lyon\n";

struct SessionCase {
  const char* name;
  bool secure;
  std::size_t keep_alive_answers;  // how many answers the server gives on one connection
  std::size_t connections;
};

class KeptConnectionProgram : public ::testing::TestWithParam<SessionCase> {
 protected:
  TempDir home;

  static void serve_weather(LoopbackServer& server) {
    server.routes().Get("/data/2.5/weather", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(testing::weather_fixture("current_saint_etienne.json"), "application/json");
    });
    server.routes().Get("/data/2.5/forecast", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(testing::weather_fixture("forecast_pau.json"), "application/json");
    });
    server.start();
  }

  testing::ProgramRun run(const LoopbackServer& server, const std::filesystem::path& trusted) {
    testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + server.base() + "\n"));
    ProgramSetup setup{.input = std::string(THREE_REQUESTS),
                       .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}}};
    if (trusted.empty()) return testing::run_orvane(setup);
    return testing::run_program(testing::with_system_file(SYSTEM_BUNDLE, trusted, {ORVANE_BINARY}), setup);
  }
};

TEST_P(KeptConnectionProgram, ThreeWeatherRequests) {
  const SessionCase& given = GetParam();
  std::filesystem::path trusted;
  std::unique_ptr<LoopbackServer> server;
  if (given.secure) {
    if (!testing::private_mounts_work()) GTEST_SKIP() << "no private mount namespace here";
    const auto certificate = testing::make_self_signed_certificate(home.path());
    trusted = certificate.certificate;
    server = std::make_unique<LoopbackServer>(
        std::make_unique<httplib::SSLServer>(certificate.certificate.c_str(), certificate.key.c_str()), "https");
  } else {
    server = std::make_unique<LoopbackServer>();
  }
  server->routes().set_keep_alive_max_count(given.keep_alive_answers);
  serve_weather(*server);

  const auto ran = run(*server, trusted);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_NE(ran.out.find("Météo actuelle pour Saint-Étienne"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("Prévisions météo pour Pau"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("Prévisions détaillées pour Pau"), std::string::npos) << ran.out;
  EXPECT_EQ(server->requests().size(), 3U);
  EXPECT_EQ(server->connections(), given.connections);
}

INSTANTIATE_TEST_SUITE_P(Session, KeptConnectionProgram,
                         ::testing::Values(SessionCase{"Http", false, 100, 1}, SessionCase{"Https", true, 100, 1},
                                           SessionCase{"HttpsServerClosingEachTime", true, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C gives up a weather request that gets no answer; the next one, on the same kept client,
// is answered as if nothing had happened.
TEST(KeptConnectionAtTerminal, CtrlCDuringAWeatherRequestLeavesTheNextOneWorking) {
  std::atomic<int> calls{0};
  std::atomic<bool> released{false};
  LoopbackServer server;
  server.routes().Get("/data/2.5/weather", [&](const httplib::Request&, httplib::Response& response) {
    if (++calls == 1) (void)testing::eventually([&] { return released.load(); });
    response.set_content(testing::weather_fixture("current_saint_etienne.json"), "application/json");
  });
  server.start();
  TempDir home;
  testing::write_config(home.path(), testing::quiet_config("serveur_meteo = " + server.base() + "\n"));
  testing::PtySession terminal(testing::terminal_setup(home.path(), {{"TZ", "UTC"}}));
  ASSERT_TRUE(terminal.wait_for(testing::PROMPT)) << terminal.screen();

  terminal.type_line({"météo à lyon"});
  ASSERT_TRUE(testing::eventually([&] { return calls > 0; }));
  ASSERT_EQ(calls, 1);
  terminal.send("\x03");
  ASSERT_TRUE(terminal.wait_for("Interrompu.")) << terminal.unconsumed();
  ASSERT_TRUE(terminal.wait_for(testing::PROMPT)) << terminal.unconsumed();

  terminal.type_line({"météo à lyon"});
  EXPECT_TRUE(terminal.answers("Direction du vent"));
  released = true;
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace orvane
