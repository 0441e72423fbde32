// Loopback servers that play the weather service over plain HTTP: a well-behaved one answering
// from fixtures, and a raw one that misbehaves on purpose. Built on the raw TCP server alone,
// so they run wherever the tests run (the HTTPS cases use http_loopback.hpp).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/loopback_server.hpp"

namespace orvane::testing {

// tests/fixtures/weather/<name>
std::string weather_fixture(std::string_view name);

class WeatherServer {
 public:
  struct Answer {
    int status = 200;
    std::string body{};
  };

  WeatherServer();
  WeatherServer(const WeatherServer&) = delete;
  WeatherServer& operator=(const WeatherServer&) = delete;

  // "http://127.0.0.1:PORT".
  std::string base() const;
  // What GET `path` answers from now on; unknown paths answer 404 with an empty body.
  void answer(const std::string& path, Answer answer);
  // Every request target received so far (path and query as sent), in order.
  std::vector<std::string> targets() const;

 private:
  void serve(asio::ip::tcp::socket& socket, const std::string& head);

  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> targets_;
  RawTcpServer server_;  // last: it stops, and stops calling serve(), before the rest goes
};

// Accepts connections on loopback; for each, reads the request head, writes `reply` as it is
// (possibly nothing, possibly a response cut short), then closes it, or, when `hold` is set,
// keeps it open without a word until the client gives up or the server is destroyed.
class RawServer {
 public:
  explicit RawServer(std::string reply, bool hold = false);

  std::string base() const;
  int port() const { return server_.port(); }
  std::vector<std::string> request_heads() const { return server_.heads(); }

 private:
  std::string reply_;
  bool hold_;
  RawTcpServer server_;
};

}  // namespace orvane::testing
