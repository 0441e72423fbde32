// The HTTP client of this system against a real server on loopback: what it sends, how it
// follows redirects, and how each kind of failure is classified.
#include "platform/http.hpp"

#include <gtest/gtest.h>

#include <asio/write.hpp>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#include "net/http_texts.hpp"
#include "platform/interruption.hpp"
#include "support/compressed_body.hpp"
#include "support/eventually.hpp"
#include "support/loopback_server.hpp"
#include "build_settings.hpp"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::RawTcpServer;
using testing::send_all;

std::string answer(int status, std::string_view reason, std::string_view body, std::string_view extra = "") {
  return fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}", status, reason, body.size(),
                     extra, body);
}

HttpRequest get(std::string url) {
  return HttpRequest{.url = std::move(url), .connect_timeout = 5s, .total_timeout = 10s};
}

TEST(Http, GetSendsTheExtraHeaderAndReturnsStatusAndBody) {
  RawTcpServer server([](auto& socket, const std::string&) { send_all(socket, answer(404, "Not Found", "rien ici")); });
  HttpRequest request = get(server.url("/data/2.5/weather?q=pau&units=metric"));
  request.headers = {{"Range", "bytes=0-9"}};
  const auto result = perform_http(request);
  ASSERT_TRUE(result) << result.error().diagnostic;
  EXPECT_EQ(result->status, 404);
  EXPECT_EQ(result->body, "rien ici");
  EXPECT_FALSE(result->body_failure);
  const std::string head = server.heads().at(0);
  EXPECT_TRUE(head.starts_with("GET /data/2.5/weather?q=pau&units=metric HTTP/1.1\r\n")) << head;
  EXPECT_NE(head.find("\r\nRange: bytes=0-9\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nUser-Agent: orvane/" ORVANE_VERSION "\r\n"), std::string::npos) << head;
}

TEST(Http, HeadAsksForNoBody) {
  RawTcpServer server([](auto& socket, const std::string&) {
    send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n");
  });
  HttpRequest request = get(server.url("/archive.zip"));
  request.method = HttpMethod::head;
  const auto result = perform_http(request);
  ASSERT_TRUE(result) << result.error().diagnostic;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, "");
  EXPECT_FALSE(result->body_failure);
  EXPECT_TRUE(server.heads().at(0).starts_with("HEAD /archive.zip HTTP/1.1\r\n"));
}

// /hop/N sends the client on to /hop/N-1; /hop/0 answers.
void hops(asio::ip::tcp::socket& socket, const std::string& head) {
  const std::size_t start = head.find("/hop/") + 5;
  const int left = std::stoi(head.substr(start, head.find(' ', start) - start));
  if (left == 0) {
    send_all(socket, answer(200, "OK", "arrivé"));
  } else {
    send_all(socket, answer(302, "Found", "", fmt::format("Location: /hop/{}\r\n", left - 1)));
  }
}

TEST(Http, FollowsUpToTenRedirects) {
  RawTcpServer server(hops);
  const auto ten = perform_http(get(server.url("/hop/10")));
  ASSERT_TRUE(ten) << ten.error().diagnostic;
  EXPECT_EQ(ten->status, 200);
  EXPECT_EQ(ten->body, "arrivé");

  const auto eleven = perform_http(get(server.url("/hop/11")));
  ASSERT_FALSE(eleven);
  EXPECT_FALSE(eleven.error().is_connection_failure);
}

// The body of a success comes in pieces through the sink; that of a refusal never reaches it.
TEST(Http, OnlyASuccessBodyComesThroughTheSink) {
  const std::string body(300000, 'x');
  RawTcpServer server([&body](auto& socket, const std::string& head) {
    send_all(socket, head.starts_with("GET /archive.zip ") ? answer(200, "OK", body) : answer(404, "Not Found", "rien ici"));
  });
  for (const auto& [path, status, expected] :
       {std::tuple{"/archive.zip", 200L, body}, std::tuple{"/absente.zip", 404L, std::string()}}) {
    HttpRequest request = get(server.url(path));
    std::string received;
    request.body_sink = [&received](std::string_view piece) {
      received.append(piece);
      return true;
    };
    const auto result = perform_http(request);
    ASSERT_TRUE(result) << result.error().diagnostic;
    EXPECT_EQ(result->status, status);
    EXPECT_EQ(result->body, "");
    EXPECT_FALSE(result->body_failure);
    EXPECT_EQ(received, expected) << path;
  }
}

// A body far larger than any socket buffer: a client that reads it is seen doing so.
constexpr std::size_t LARGE_BODY = 64 * 1024 * 1024;

enum class BodyPace { stalls, flows };

// Sends the head of an answer announcing a large body, then either stalls after its first bytes or
// pushes the body for as long as the client takes it; `sent` counts the body bytes that got out.
RawTcpServer::Handler head_then_body(int status, BodyPace pace, std::shared_ptr<std::atomic<std::size_t>> sent) {
  return [status, pace, sent](asio::ip::tcp::socket& socket, const std::string& head) {
    if (head.find("/hop/1 ") != std::string::npos) {
      send_all(socket, answer(302, "Found", "", "Location: /hop/0\r\n"));
      return;
    }
    send_all(socket, fmt::format("HTTP/1.1 {} Statut\r\nContent-Length: {}\r\n\r\ndébut", status, LARGE_BODY));
    *sent += 6;
    if (pace == BodyPace::stalls) {
      testing::wait_for_close(socket);
      return;
    }
    const std::string chunk(64 * 1024, 'x');
    while (*sent < LARGE_BODY) {
      std::error_code error;
      *sent += asio::write(socket, asio::buffer(chunk), error);
      if (error) return;
    }
  };
}

struct EarlyEnd {
  BodyNeed need;
  int status;
  BodyPace pace;
  std::string_view path;
};

// The answer comes from the head alone: the body is neither waited for nor read.
TEST(Http, TransferEndsAtTheHeadWhenTheBodyIsNotWanted) {
  const EarlyEnd cases[] = {
      {BodyNeed::success_only, 401, BodyPace::stalls, "/"},
      {BodyNeed::success_only, 404, BodyPace::flows, "/"},
      {BodyNeed::none, 200, BodyPace::stalls, "/"},
      {BodyNeed::none, 200, BodyPace::flows, "/"},
      {BodyNeed::none, 404, BodyPace::flows, "/"},
      // A redirect being followed is no answer yet; the head of the final one is.
      {BodyNeed::none, 200, BodyPace::stalls, "/hop/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << " " << static_cast<int>(c.need) << " "
                                      << static_cast<int>(c.pace) << " " << c.path);
    auto sent = std::make_shared<std::atomic<std::size_t>>(0);
    RawTcpServer server(head_then_body(c.status, c.pace, sent));
    HttpRequest request = get(server.url(c.path));
    // Far beyond what any run takes: reaching it would show as a body failure.
    request.total_timeout = 60s;
    request.body_need = c.need;
    const auto result = perform_http(request);
    ASSERT_TRUE(result) << result.error().diagnostic;
    EXPECT_EQ(result->status, c.status);
    EXPECT_TRUE(result->body.empty()) << result->body.size() << " bytes read";
    EXPECT_FALSE(result->body_failure) << *result->body_failure;
    EXPECT_LT(sent->load(), LARGE_BODY);
  }
}

TEST(Http, ASuccessBodyIsStillReadWhenOnlySuccessesAreWanted) {
  RawTcpServer server([](auto& socket, const std::string&) { send_all(socket, answer(200, "OK", "{\"name\":\"Pau\"}")); });
  HttpRequest request = get(server.url("/"));
  request.body_need = BodyNeed::success_only;
  const auto result = perform_http(request);
  ASSERT_TRUE(result) << result.error().diagnostic;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, "{\"name\":\"Pau\"}");
  EXPECT_FALSE(result->body_failure);
}

TEST(Http, BodyFailuresComeWithTheStatus) {
  RawTcpServer cut([](auto& socket, const std::string&) {
    send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nseulement le début");
  });
  const auto short_body = perform_http(get(cut.url("/archive.zip")));
  ASSERT_TRUE(short_body) << short_body.error().diagnostic;
  EXPECT_EQ(short_body->status, 200);
  EXPECT_TRUE(short_body->body_failure);

  RawTcpServer whole([](auto& socket, const std::string&) { send_all(socket, answer(200, "OK", "contenu")); });
  HttpRequest refused = get(whole.url("/archive.zip"));
  refused.body_sink = [](std::string_view) { return false; };
  const auto refusal = perform_http(refused);
  ASSERT_TRUE(refusal) << refusal.error().diagnostic;
  EXPECT_EQ(refusal->status, 200);
  EXPECT_EQ(refusal->body_failure, "écriture du contenu refusée");
}

// The limit counts what the body grows to once decompressed, so that a small compressed answer
// cannot take all the memory; the transfer ends there, with the status.
TEST(Http, ABodyPastItsLimitEndsTheTransfer) {
  constexpr std::uint64_t LIMIT = 1 << 20;
  const std::string plain(2 << 20, 'x');
  const std::string bomb = testing::gzip_of_spaces(64 << 20);
  RawTcpServer server([&](auto& socket, const std::string& head) {
    if (head.starts_with("GET /gzip "))
      send_all(socket, answer(200, "OK", bomb, "Content-Type: application/json\r\nContent-Encoding: gzip\r\n"));
    else
      send_all(socket, answer(200, "OK", plain));
  });
  for (const std::string path : {"/plain", "/gzip"}) {
    SCOPED_TRACE(path);
    HttpRequest request = get(server.url(path + "?appid=SECRETKEY"));
    request.max_body_bytes = LIMIT;
    const auto result = perform_http(request);
    ASSERT_TRUE(result) << result.error().diagnostic;
    EXPECT_EQ(result->status, 200);
    ASSERT_TRUE(result->body_failure);
    EXPECT_TRUE(result->body_failure->starts_with(oversized_body_text(LIMIT))) << *result->body_failure;
    EXPECT_EQ(result->body_failure->find("SECRETKEY"), std::string::npos) << *result->body_failure;
    EXPECT_LE(result->body.size(), LIMIT);
  }
  // A body of just the limit comes whole.
  RawTcpServer small([](auto& socket, const std::string&) { send_all(socket, answer(200, "OK", std::string(1000, ' '))); });
  HttpRequest request = get(small.url("/"));
  request.max_body_bytes = 1000;
  const auto whole = perform_http(request);
  ASSERT_TRUE(whole) << whole.error().diagnostic;
  EXPECT_FALSE(whole->body_failure) << *whole->body_failure;
  EXPECT_EQ(whole->body, std::string(1000, ' '));
}

TEST(Http, TimeLimitsEndSilentServers) {
  RawTcpServer mute([](auto& socket, const std::string&) { testing::wait_for_close(socket); });
  HttpRequest request = get(mute.url("/"));
  request.total_timeout = 300ms;
  const auto silent = perform_http(request);
  ASSERT_FALSE(silent);
  EXPECT_FALSE(silent.error().is_connection_failure);

  RawTcpServer stalling([](auto& socket, const std::string&) {
    send_all(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ndébut");
    testing::wait_for_close(socket);
  });
  HttpRequest stalled = get(stalling.url("/"));
  stalled.total_timeout = 500ms;
  const auto partial = perform_http(stalled);
  ASSERT_TRUE(partial) << partial.error().diagnostic;
  EXPECT_EQ(partial->status, 200);
  EXPECT_TRUE(partial->body_failure);
}

TEST(Http, ConnectionFailuresAreToldApartAndHideTheKey) {
  const auto refused = perform_http(get(fmt::format("http://127.0.0.1:{}/data?appid=SECRETKEY&q=x", testing::closed_port())));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is_connection_failure);
  EXPECT_EQ(refused.error().diagnostic.find("SECRETKEY"), std::string::npos) << refused.error().diagnostic;

  // A server that does not speak TLS fails the TLS set-up.
  RawTcpServer plain([](auto& socket, const std::string&) { send_all(socket, answer(400, "Bad Request", "")); },
                       RawTcpServer::Reading::nothing);
  const auto tls = perform_http(get(fmt::format("https://127.0.0.1:{}/", plain.port())));
  ASSERT_FALSE(tls);
  EXPECT_TRUE(tls.error().is_connection_failure) << tls.error().diagnostic;

  // A redirect to where nobody listens ends without an answer, as if asked there directly.
  RawTcpServer sending_away([](auto& socket, const std::string&) {
    send_all(socket, answer(302, "Found", "", fmt::format("Location: http://127.0.0.1:{}/\r\n", testing::closed_port())));
  });
  const auto away = perform_http(get(sending_away.url("/")));
  ASSERT_FALSE(away) << away->status;
  EXPECT_TRUE(away.error().is_connection_failure) << away.error().diagnostic;

  // A server that hangs up without a word is no connection failure.
  RawTcpServer rude([](auto&, const std::string&) {});
  const auto nothing = perform_http(get(rude.url("/")));
  ASSERT_FALSE(nothing);
  EXPECT_FALSE(nothing.error().is_connection_failure) << nothing.error().diagnostic;
}

// Ctrl+C ends an exchange at once, whatever the server does: it wakes the wait for the answer
// instead of being noticed at the next look. The servers here hold their answer until the test
// is over, and the requests have no time limit: only the request can end them.
TEST(Http, ARequestEndsTheExchangeWhileTheServerStillHoldsTheAnswer) {
  struct Case {
    const char* name;
    std::string sent;  // before the server holds the rest back
    bool kept_client;
  };
  const std::vector<Case> cases{
      {"no answer", "", false},
      {"no answer, kept client", "", true},
      {"half a body", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nPK\x03\x04", false},
      {"half a body, kept client", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nPK\x03\x04", true},
  };
  const auto clients = make_kept_http_clients();
  for (const Case& tried : cases) {
    clear_interruption();
    std::atomic<bool> released{false};
    std::atomic<bool> sent{false};
    std::atomic<bool> held_to_the_end{false};
    RawTcpServer server([&](auto& socket, const std::string&) {
      send_all(socket, tried.sent);
      sent = true;
      if (!testing::eventually([&] { return released.load(); })) held_to_the_end = true;
    });
    // Whatever the body is handed to must be let go of with the exchange.
    auto lent = std::make_shared<std::string>();
    const std::weak_ptr<std::string> watched = lent;
    HttpRequest request{.url = server.url("/archive.zip"), .cancelled = interruption_requested};
    request.body_sink = [lent = std::move(lent)](std::string_view piece) {
      lent->append(piece);
      return true;
    };
    std::optional<HttpResult> result;
    std::thread exchange([&] { result = tried.kept_client ? perform_http(*clients, request) : perform_http(request); });
    const bool waiting = testing::eventually([&] { return sent.load(); });
    request_interruption();
    exchange.join();
    request.body_sink = nullptr;
    const bool let_go = watched.expired();
    released = true;
    clear_interruption();

    ASSERT_TRUE(waiting) << tried.name;
    EXPECT_FALSE(held_to_the_end) << tried.name << ": ended only when the server let go";
    ASSERT_TRUE(result.has_value()) << tried.name;
    EXPECT_TRUE(!*result || (*result)->body_failure) << tried.name;
    EXPECT_TRUE(let_go) << tried.name;
  }
}

}  // namespace
}  // namespace orvane
