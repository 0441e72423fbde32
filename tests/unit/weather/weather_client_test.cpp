/*
 * Tests the weather client against loopback servers: how request addresses are built and the city
 * encoded, and how each way an exchange can go wrong maps to one failure kind (status, decoding,
 * request, connection or no key). A fixture drives the fetch coroutines to completion and checks
 * every failure's detail for the API key. Failing exchanges show their URL with the key emptied.
 * Raw TCP and HTTP servers play refusals, stalls, broken transfers, oversized and compressed
 * bodies, and a self-signed certificate.
 */
#include "weather/weather_client.hpp"

#include <gtest/gtest.h>

#include <asio/write.hpp>

#include <atomic>
#include <memory>

#include "net/http_texts.hpp"
#include "support/compressed_body.hpp"
#include "support/fake_services.hpp"
#include "support/http_loopback.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::RawServer;
using testing::WeatherServer;

constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";

// Parameters come in the order q, appid, units, then lang=fr for the forecast only. A trailing
// slash on the base is not doubled, and an empty city still sends an empty q.
TEST(WeatherAddresses, QueryParametersInTheirOrder) {
  EXPECT_EQ(current_weather_url("https://api.example", "pau", KEY),
            "https://api.example/data/2.5/weather?q=pau&appid=c0ffee5ecre7c0ffee5ecre7c0ffee51&units=metric");
  EXPECT_EQ(forecast_url("https://api.example/", "pau", KEY),
            "https://api.example/data/2.5/forecast?q=pau&appid=c0ffee5ecre7c0ffee5ecre7c0ffee51&units=metric&lang=fr");
  EXPECT_EQ(current_weather_url("http://127.0.0.1:8080", "", "k"),
            "http://127.0.0.1:8080/data/2.5/weather?q=&appid=k&units=metric");
}

class WeatherExchange : public ::testing::Test {
 protected:
  testing::FakeWorld world;

  template <typename T>
  T run(asio::awaitable<T> task) {
    return testing::run_sync(std::move(task));
  }

  // The limits keep their defaults; tests that need a time limit set it on the returned query.
  WeatherQuery query(std::string server, std::string city = "pau") {
    return WeatherQuery{.server = std::move(server), .city = std::move(city), .key = std::string(KEY), .limits = {}};
  }

  // The failure of a current-weather request; the key appears nowhere in it.
  WeatherFailure current_failure(WeatherQuery q) {
    const auto result = run(fetch_current_weather(world.services, std::move(q)));
    EXPECT_FALSE(result);
    // A success records a test failure and returns a default failure, so the caller's checks on it
    // fail too.
    if (result) return {};
    // The detail is text the user reads, so the raw key must not show, even when the server echoes
    // it.
    EXPECT_EQ(result.error().detail.find(KEY), std::string::npos) << result.error().detail;
    return result.error();
  }
};

TEST_F(WeatherExchange, CitySentAsOneQueryValue) {
  WeatherServer server;
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  server.answer("/data/2.5/forecast", {200, testing::weather_fixture("forecast_pau.json")});

  // The city is sent as one percent-encoded query value: spaces as %20 and é as its UTF-8 bytes
  // %C3%A9.
  const auto current = run(fetch_current_weather(world.services, query(server.base(), "saint étienne")));
  ASSERT_TRUE(current);
  EXPECT_EQ(current->name, "Saint-Étienne");
  const auto forecast = run(fetch_forecast(world.services, query(server.base() + "/", "saint-étienne")));
  ASSERT_TRUE(forecast);
  // The forecast fixture's 40 entries are all decoded.
  EXPECT_EQ(forecast->list.size(), 40U);
  // "&", "#", "+", "=" and "%" stay in the city instead of cutting the key off.
  ASSERT_TRUE(run(fetch_current_weather(world.services, query(server.base(), "a&b #c+d=e%f"))));
  // An empty city is still sent, as a q with no value.
  ASSERT_TRUE(run(fetch_current_weather(world.services, query(server.base(), ""))));

  const std::string key(KEY);
  EXPECT_EQ(server.targets(),
            (std::vector<std::string>{
                "/data/2.5/weather?q=saint%20%C3%A9tienne&appid=" + key + "&units=metric",
                "/data/2.5/forecast?q=saint-%C3%A9tienne&appid=" + key + "&units=metric&lang=fr",
                "/data/2.5/weather?q=a%26b%20%23c%2Bd%3De%25f&appid=" + key + "&units=metric",
                "/data/2.5/weather?q=&appid=" + key + "&units=metric",
            }));
}

TEST_F(WeatherExchange, ErrorStatusesAreNotDecoded) {
  WeatherServer server;
  // Every error status comes with a JSON body, yet the failure is of kind status carrying the
  // code, not a decoding failure.
  for (const int status : {400, 401, 404, 429, 500}) {
    server.answer("/data/2.5/weather", {status, R"({"cod":")" + std::to_string(status) + R"(","message":"nope"})"});
    const WeatherFailure failure = current_failure(query(server.base()));
    EXPECT_EQ(failure.kind, WeatherFailureKind::status);
    EXPECT_EQ(failure.status, status);
  }
  server.answer("/data/2.5/forecast", {401, R"({"cod":401, "message": "Invalid API key."})"});
  const auto forecast = run(fetch_forecast(world.services, query(server.base())));
  ASSERT_FALSE(forecast);
  EXPECT_EQ(forecast.error().kind, WeatherFailureKind::status);
  // status_text adds the reason phrase to the code.
  EXPECT_EQ(status_text(forecast.error().status), "401 Unauthorized");
}

// A refusal is known from its head: a body that stalls or never ends is neither waited for nor read.
TEST_F(WeatherExchange, ARefusalEndsTheExchangeAtItsHead) {
  // The length announced in Content-Length, far more than the client should ever read.
  constexpr std::size_t ENDLESS = 64 * 1024 * 1024;
  // Shared with the server handler and atomic because both the handler and the test touch it.
  auto sent = std::make_shared<std::atomic<std::size_t>>(0);
  testing::RawTcpServer server([sent](asio::ip::tcp::socket& socket, const std::string& head) {
    // The "stall" city gets the head and one byte, then nothing until the client closes. Any other
    // city gets an endless flood of spaces.
    const bool stalls = head.find("q=stall") != std::string::npos;
    testing::send_all(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: " + std::to_string(ENDLESS) + "\r\n\r\n{");
    if (stalls) {
      testing::wait_for_close(socket);
      return;
    }
    const std::string chunk(64 * 1024, ' ');
    // Writing ends on the first error, as when the client has closed, or once ENDLESS bytes are
    // out.
    while (*sent < ENDLESS) {
      std::error_code error;
      *sent += asio::write(socket, asio::buffer(chunk), error);
      if (error) return;
    }
  });
  for (const char* city : {"stall", "flood"}) {
    WeatherQuery q = query(server.url(""), city);
    // Far beyond the run: a stalled body read to this limit would show as a request failure.
    q.limits.total = std::chrono::seconds(60);
    const WeatherFailure failure = current_failure(std::move(q));
    EXPECT_EQ(failure.kind, WeatherFailureKind::status) << city;
    EXPECT_EQ(failure.status, 404) << city;
  }
  // Fewer than ENDLESS bytes went out, so the client closed before the flood ended instead of
  // draining the body.
  EXPECT_LT(sent->load(), ENDLESS);
}

// Without a real key the service is not even asked.
TEST_F(WeatherExchange, NoRealKeyAsksNothing) {
  WeatherServer server;
  server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
  // Each key fails with no_key for both requests, and the server sees nothing.
  for (const char* key : {"", "000000000000000"}) {
    WeatherQuery q = query(server.base());
    q.key = key;
    EXPECT_EQ(current_failure(q).kind, WeatherFailureKind::no_key);
    const auto forecast = run(fetch_forecast(world.services, q));
    ASSERT_FALSE(forecast);
    EXPECT_EQ(forecast.error().kind, WeatherFailureKind::no_key);
  }
  EXPECT_TRUE(server.targets().empty());
  EXPECT_FALSE(is_real_api_key("000000000000000"));
  EXPECT_TRUE(is_real_api_key("0000000000000000"));
}

TEST_F(WeatherExchange, UndecodableAnswersAreDecodingFailures) {
  WeatherServer server;
  // Cut-off JSON, HTML, a string where a number is expected, and an array instead of an object
  // each fail decoding with some detail.
  for (const std::string body : {"{\"main\": ", "<html></html>", "{\"main\":{\"temp\":\"12\"}}", "[]"}) {
    server.answer("/data/2.5/weather", {200, body});
    const WeatherFailure failure = current_failure(query(server.base()));
    EXPECT_EQ(failure.kind, WeatherFailureKind::decoding) << body;
    EXPECT_FALSE(failure.detail.empty());
  }
  // A body that quotes the key back is not repeated with it.
  server.answer("/data/2.5/weather", {200, R"({"main":")" + std::string(KEY) + R"("})"});
  EXPECT_EQ(current_failure(query(server.base())).kind, WeatherFailureKind::decoding);
}

TEST_F(WeatherExchange, BrokenExchangesAreRequestFailures) {
  {
    // A server that closes without sending a byte gives a request failure whose detail shows the
    // URL with appid emptied.
    RawServer closes("");
    const WeatherFailure failure = current_failure(query(closes.base()));
    EXPECT_EQ(failure.kind, WeatherFailureKind::request);
    EXPECT_NE(failure.detail.find("appid=&units"), std::string::npos) << failure.detail;
  }
  {
    // A reply that is not HTTP at all is a request failure too.
    RawServer garbage("SSH-2.0-OpenSSH\r\n\r\n");
    EXPECT_EQ(current_failure(query(garbage.base())).kind, WeatherFailureKind::request);
  }
  {
    // A non-HTTP scheme is refused before any connection is made.
    WeatherQuery bad = query("ftp://127.0.0.1");
    const WeatherFailure failure = current_failure(bad);
    EXPECT_EQ(failure.kind, WeatherFailureKind::request);
    EXPECT_NE(failure.detail.find("adresse refusée"), std::string::npos) << failure.detail;
  }
}

TEST_F(WeatherExchange, TimeLimitsAreRequestFailures) {
  {
    // hold keeps the connection open without answering, so only the 300 ms total limit ends the
    // wait.
    RawServer silent("", /*hold=*/true);
    WeatherQuery q = query(silent.base());
    q.limits.total = std::chrono::milliseconds(300);
    const WeatherFailure failure = current_failure(q);
    EXPECT_EQ(failure.kind, WeatherFailureKind::request);
    EXPECT_NE(failure.detail.find("délai dépassé"), std::string::npos) << failure.detail;
  }
  {
    // The status arrived, the body stalls.
    RawServer stalls("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 900\r\n\r\n{\"main\":",
                     /*hold=*/true);
    WeatherQuery q = query(stalls.base());
    // The total limit also covers the body, not only the wait for the head.
    q.limits.total = std::chrono::milliseconds(300);
    EXPECT_EQ(current_failure(q).kind, WeatherFailureKind::request);
  }
}

// A body that never arrived whole is the exchange's failure, not the decoder's, whatever broke
// it on the way; and none may grow past the answer's limit, however small it was on the wire.
TEST_F(WeatherExchange, BrokenTransfersAreRequestFailures) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
  struct Row {
    std::string name;
    std::string reply;
    std::string detail;  // part of what the user reads
  };
  // "{\"main\":" is 8 bytes of the 900 announced, the count the detail reports. The 5 MiB body and
  // the gzip of 64 MiB of spaces both pass the 4 MiB answer limit, the second only once inflated.
  // The two transport-level breaks are matched only on "(curl ", part of their detail.
  const std::vector<Row> rows{
      {"BodyCutShort", ok + "Content-Length: 900\r\n\r\n{\"main\":", "réponse incomplète : 8 octets reçus sur 900"},
      {"BadChunkSize", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", "(curl "},
      {"EncodingThatLies", ok + "Content-Encoding: gzip\r\nContent-Length: 11\r\n\r\n{\"main\":{}}",
       "contenu compressé illisible"},
      {"HugeHeader", ok + "X-Bourrage: " + std::string(1 << 20, 'a') + "\r\nContent-Length: 2\r\n\r\n{}", "(curl "},
      {"TooLarge", ok + "Content-Length: " + std::to_string(5 << 20) + "\r\n\r\n" + std::string(5 << 20, ' '),
       oversized_body_text(4 << 20)},
      {"InflatesPastTheLimit",
       [&ok] {
         const std::string bomb = testing::gzip_of_spaces(64 << 20);
         return ok + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n\r\n" + bomb;
       }(),
       oversized_body_text(4 << 20)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RawServer server(row.reply);
    const WeatherFailure failure = current_failure(query(server.base()));
    EXPECT_EQ(failure.kind, WeatherFailureKind::request) << failure.detail;
    EXPECT_NE(failure.detail.find(row.detail), std::string::npos) << failure.detail;
    // Every detail names the URL with its key removed.
    EXPECT_NE(failure.detail.find("appid=&units"), std::string::npos) << failure.detail;
  }
}

TEST_F(WeatherExchange, NoConnectionIsAConnectionFailure) {
  // A closed local port and a name under the reserved .invalid domain are both connection
  // failures.
  EXPECT_EQ(current_failure(query("http://127.0.0.1:" + std::to_string(testing::closed_port()))).kind,
            WeatherFailureKind::connection);
  EXPECT_EQ(current_failure(query("http://weather.invalid")).kind, WeatherFailureKind::connection);

  // The certificate is checked: a self-signed one is refused before anything is sent.
  testing::TempDir folder;
  // A certificate signed by itself, which the client refuses, so the route handler is never
  // reached.
  const auto certificate = testing::make_self_signed_certificate(folder.path());
  testing::LoopbackServer server(
      std::make_unique<httplib::SSLServer>(certificate.certificate.c_str(), certificate.key.c_str()), "https");
  server.routes().Get("/data/2.5/weather", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(testing::weather_fixture("current_saint_etienne.json"), "application/json");
  });
  server.start();
  EXPECT_EQ(current_failure(query(server.base())).kind, WeatherFailureKind::connection);
  // The server recorded no request, so nothing, key included, was sent over the refused
  // connection.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace orvane
