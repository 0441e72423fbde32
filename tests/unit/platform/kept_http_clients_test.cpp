// The clients a session keeps: several requests to one host on one connection, a connection the
// server dropped opened again unseen, and an abandoned exchange that spoils nothing after it.
#include "platform/http.hpp"

#include <gtest/gtest.h>

#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "support/loopback_server.hpp"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::RawTcpServer;
using testing::send_all;

HttpRequest get(std::string url) {
  return HttpRequest{.url = std::move(url), .connect_timeout = 5s, .total_timeout = 10s};
}

constexpr std::string_view KEPT_ANSWER = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Reads the next request head on a kept connection; false once the client has gone.
bool next_head(asio::ip::tcp::socket& socket) {
  asio::streambuf buffer;
  asio::error_code error;
  asio::read_until(socket, buffer, "\r\n\r\n", error);
  return !error;
}

// How the server treats the first connection it accepts; every later one is kept.
enum class FirstConnection { kept, closed_silently, closed_with_notice };

struct ReuseCase {
  const char* name;
  FirstConnection first;
  int connections;
};

class KeptConnections : public ::testing::TestWithParam<ReuseCase> {};

TEST_P(KeptConnections, ThreeRequestsToOneHost) {
  const ReuseCase& given = GetParam();
  std::atomic<int> accepted{0};
  RawTcpServer server([&](auto& socket, const std::string&) {
    const bool first = ++accepted == 1;
    if (first && given.first == FirstConnection::closed_silently) {
      send_all(socket, KEPT_ANSWER);  // promised to stay open, then hangs up anyway
      return;
    }
    if (first && given.first == FirstConnection::closed_with_notice) {
      send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
      return;
    }
    do send_all(socket, KEPT_ANSWER);
    while (next_head(socket));
  });

  const auto clients = make_kept_http_clients();
  for (const auto* path : {"/data/2.5/weather?q=lyon", "/data/2.5/forecast?q=lyon", "/data/2.5/forecast?q=pau"}) {
    // A server that hangs up between two requests is seen by the client only when it comes back.
    if (given.first == FirstConnection::closed_silently) std::this_thread::sleep_for(50ms);
    const auto result = perform_http(*clients, get(server.url(path)));
    ASSERT_TRUE(result) << path << ": " << result.error().diagnostic;
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "ok");
    EXPECT_FALSE(result->body_failure) << *result->body_failure;
  }
  EXPECT_EQ(accepted, given.connections);
}

INSTANTIATE_TEST_SUITE_P(Http, KeptConnections,
                         ::testing::Values(ReuseCase{"ServerKeepsIt", FirstConnection::kept, 1},
                                           ReuseCase{"ServerHangsUpAfterOneAnswer", FirstConnection::closed_silently, 2},
                                           ReuseCase{"ServerAnnouncesTheClose", FirstConnection::closed_with_notice, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The race the silent hang-up above avoids by waiting: the server closes just as the next
// request goes out on the connection. The client must try again on a new one.
TEST(KeptConnectionsRace, RequestSentOnAConnectionClosingUnderIt) {
  std::atomic<int> accepted{0};
  RawTcpServer server([&](auto& socket, const std::string&) {
    if (++accepted == 1) {
      send_all(socket, KEPT_ANSWER);
      next_head(socket);  // takes the second request, then drops it unanswered
      return;
    }
    do send_all(socket, KEPT_ANSWER);
    while (next_head(socket));
  });
  const auto clients = make_kept_http_clients();
  for (int i = 0; i < 3; ++i) {
    const auto result = perform_http(*clients, get(server.url("/weather")));
    ASSERT_TRUE(result) << i << ": " << result.error().diagnostic;
    EXPECT_EQ(result->body, "ok");
  }
  EXPECT_EQ(accepted, 2);
}

struct AbandonCase {
  const char* name;
  bool by_cancellation;  // otherwise by the request's time limit
};

class AbandonedExchange : public ::testing::TestWithParam<AbandonCase> {};

// The first connection answers a head and a few bytes of a long body, then goes quiet.
TEST_P(AbandonedExchange, LeavesTheNextRequestWorking) {
#ifdef _WIN32
  if (GetParam().by_cancellation) GTEST_SKIP() << "a WinHTTP exchange runs to its end or its time limit";
#endif
  std::atomic<int> accepted{0};
  RawTcpServer server([&](auto& socket, const std::string&) {
    if (++accepted == 1) {
      send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\ndébut");
      testing::wait_for_close(socket);
      return;
    }
    do send_all(socket, KEPT_ANSWER);
    while (next_head(socket));
  });
  const auto clients = make_kept_http_clients();

  HttpRequest first = get(server.url("/archive.zip?appid=SECRETKEY"));
  if (GetParam().by_cancellation) {
    // Given up once the body has begun to arrive here: the server saying it has sent it is too
    // early, the client may not have read the head yet.
    auto body_begun = std::make_shared<std::atomic<bool>>(false);
    first.body_sink = [body_begun](std::string_view) {
      *body_begun = true;
      return true;
    };
    first.cancelled = [body_begun] { return body_begun->load(); };
  } else {
    first.total_timeout = 300ms;
  }
  const auto abandoned = perform_http(*clients, first);
  ASSERT_TRUE(abandoned) << abandoned.error().diagnostic;
  EXPECT_EQ(abandoned->status, 200);
  ASSERT_TRUE(abandoned->body_failure);
  EXPECT_EQ(abandoned->body_failure->find("SECRETKEY"), std::string::npos) << *abandoned->body_failure;

  for (int i = 0; i < 2; ++i) {
    const auto next = perform_http(*clients, get(server.url("/weather")));
    ASSERT_TRUE(next) << next.error().diagnostic;
    EXPECT_EQ(next->status, 200);
    EXPECT_EQ(next->body, "ok");
    EXPECT_FALSE(next->body_failure);
  }
  EXPECT_EQ(accepted, 2);  // a new connection for the next request, kept for the one after
}

INSTANTIATE_TEST_SUITE_P(Http, AbandonedExchange,
                         ::testing::Values(AbandonCase{"Cancelled", true}, AbandonCase{"TimedOut", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// While one exchange holds the host's client, a second one to the same host runs beside it on
// a connection of its own instead of waiting behind it.
TEST(KeptConnectionsBusy, SecondExchangeWithTheSameHostDoesNotWait) {
  std::atomic<int> accepted{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  RawTcpServer server([&](auto& socket, const std::string& head) {
    ++accepted;
    if (head.starts_with("GET /slow ")) {
      released.wait();
      send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nslow");
      return;
    }
    do send_all(socket, KEPT_ANSWER);
    while (next_head(socket));
  });
  const auto clients = make_kept_http_clients();
  auto slow = std::async(std::launch::async, [&] { return perform_http(*clients, get(server.url("/slow"))); });
  while (accepted < 1) std::this_thread::sleep_for(5ms);

  const auto quick = perform_http(*clients, get(server.url("/quick")));
  release.set_value();
  ASSERT_TRUE(quick) << quick.error().diagnostic;
  EXPECT_EQ(quick->body, "ok");
  const auto slow_result = slow.get();
  ASSERT_TRUE(slow_result) << slow_result.error().diagnostic;
  EXPECT_EQ(slow_result->body, "slow");
}

// Clients for two hosts are two clients: each host keeps its own connection.
TEST(KeptConnectionsHosts, EachHostKeepsItsOwnConnection) {
  std::atomic<int> accepted{0};
  auto keep = [&](auto& socket, const std::string&) {
    ++accepted;
    do send_all(socket, KEPT_ANSWER);
    while (next_head(socket));
  };
  RawTcpServer weather(keep);
  RawTcpServer update(keep);
  const auto clients = make_kept_http_clients();
  for (const auto* server : {&weather, &update, &weather, &update}) {
    const auto result = perform_http(*clients, get(server->url("/")));
    ASSERT_TRUE(result) << result.error().diagnostic;
    EXPECT_EQ(result->body, "ok");
  }
  EXPECT_EQ(accepted, 2);
}

}  // namespace
}  // namespace orvane
