// The startup version check against loopback servers that answer, refuse or misbehave.
#include <gtest/gtest.h>

#include <asio/write.hpp>

#include <atomic>
#include <map>
#include <memory>

#include "support/fake_services.hpp"
#include "support/http_loopback.hpp"
#include "support/loopback_server.hpp"
#include "support/temp_dir.hpp"
#include "update/version_check.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;
using testing::LoopbackServer;
using testing::run_sync;

const std::string FIRST(CURRENT_VERSION_PATH);
const std::string SECOND(SUPERSEDED_VERSION_PATH);

HttpClient client_of(FakeWorld& world) {
  return HttpClient{.exchange = world.services.http, .request_limit = std::chrono::seconds(5)};
}

// Answers each path with its status (404 for any other) and a small body.
void serve_statuses(LoopbackServer& server, std::map<std::string, int> statuses) {
  server.routes().Get(".*", [statuses](const httplib::Request& request, httplib::Response& response) {
    const auto found = statuses.find(request.path);
    response.status = found == statuses.end() ? 404 : found->second;
    response.set_content("PK", "application/zip");
  });
  server.start();
}

struct StatusCase {
  int first;
  int second;
  std::string_view status;
  std::vector<std::string> requests;
};

TEST(VersionCheck, StatusFollowsWhichAddressAnswers) {
  const std::vector<StatusCase> cases{
      {200, 200, VERSION_UP_TO_DATE, {"HEAD " + FIRST}},
      {404, 200, UPDATE_AVAILABLE, {"HEAD " + FIRST, "HEAD " + SECOND}},
      {404, 404, "", {"HEAD " + FIRST, "HEAD " + SECOND}},
      // An answered HEAD is final, whatever its status: no ranged GET follows a 405.
      {405, 500, "", {"HEAD " + FIRST, "HEAD " + SECOND}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
    LoopbackServer server;
    serve_statuses(server, {{FIRST, c.first}, {SECOND, c.second}});
    FakeWorld world;
    EXPECT_EQ(run_sync(check_version(client_of(world), server.base())), c.status);
    EXPECT_EQ(server.requests(), c.requests);
  }
}

TEST(VersionCheck, HeadClosedWithoutAnswerFallsBackToARangedGet) {
  testing::RawTcpServer server([](asio::ip::tcp::socket& socket, const std::string& head) {
    if (head.starts_with("HEAD ")) return;
    testing::send_all(socket,
                      "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-0/4096\r\nContent-Length: 1\r\n"
                      "Connection: close\r\n\r\nP");
  });
  FakeWorld world;
  EXPECT_EQ(run_sync(check_version(client_of(world), server.url(""))), VERSION_UP_TO_DATE);
  const auto heads = server.heads();
  ASSERT_EQ(heads.size(), 2U);
  EXPECT_TRUE(heads[0].starts_with("HEAD " + FIRST + " HTTP/1.1\r\n")) << heads[0];
  EXPECT_TRUE(heads[1].starts_with("GET " + FIRST + " HTTP/1.1\r\n")) << heads[1];
  EXPECT_NE(heads[1].find("\r\nRange: bytes=0-0\r\n"), std::string::npos) << heads[1];
}

// A server that ignores the range and sends a whole archive: the status is all the check reads.
TEST(VersionCheck, RangedGetStopsOnceTheStatusIsKnown) {
  constexpr std::size_t ARCHIVE = 64 * 1024 * 1024;
  auto sent = std::make_shared<std::atomic<std::size_t>>(0);
  testing::RawTcpServer server([sent](asio::ip::tcp::socket& socket, const std::string& head) {
    if (head.starts_with("HEAD ")) return;
    testing::send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(ARCHIVE) + "\r\n\r\n");
    const std::string chunk(64 * 1024, 'P');
    while (*sent < ARCHIVE) {
      std::error_code error;
      *sent += asio::write(socket, asio::buffer(chunk), error);
      if (error) return;
    }
  });
  FakeWorld world;
  // A limit far beyond the run: reaching it would not change the status, only the bytes sent.
  const HttpClient slow_client{.exchange = world.services.http, .request_limit = std::chrono::seconds(60)};
  EXPECT_EQ(run_sync(check_version(slow_client, server.url(""))), VERSION_UP_TO_DATE);
  EXPECT_LT(sent->load(), ARCHIVE);
}

TEST(VersionCheck, NothingListeningGivesAnEmptyStatus) {
  FakeWorld world;
  const std::string server = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  const auto exists = run_sync(url_exists(client_of(world), server + FIRST));
  ASSERT_FALSE(exists.has_value());
  EXPECT_TRUE(exists.error().is_connection_failure);
  EXPECT_EQ(run_sync(check_version(client_of(world), server)), "");
}

TEST(VersionCheck, CertificateNobodySignedIsRefused) {
  testing::TempDir folder;
  const auto made = testing::make_self_signed_certificate(folder.path());
  LoopbackServer server(std::make_unique<httplib::SSLServer>(made.certificate.c_str(), made.key.c_str()), "https");
  serve_statuses(server, {{FIRST, 200}, {SECOND, 200}});

  // The server itself works for a client that skips verification...
  httplib::SSLClient lenient("127.0.0.1", server.port());
  lenient.enable_server_certificate_verification(false);
  const auto answered = lenient.Head(FIRST.c_str());
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);

  // ...but the check verifies, so no request ever gets through and the status stays empty.
  FakeWorld world;
  EXPECT_EQ(run_sync(check_version(client_of(world), server.base())), "");
  EXPECT_EQ(server.requests(), std::vector<std::string>{"HEAD " + FIRST});  // the lenient one only
}

TEST(VersionCheck, StartedInTheBackgroundHandsBackItsStatus) {
  LoopbackServer server;
  serve_statuses(server, {{SECOND, 200}});
  FakeWorld world;
  // The base address may end with a slash; the paths are not doubled.
  auto started = start_version_check(world.services, server.base() + "/");
  EXPECT_EQ(run_sync(background_result(std::move(started))), UPDATE_AVAILABLE);
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"HEAD " + FIRST, "HEAD " + SECOND}));
}

}  // namespace
}  // namespace orvane
