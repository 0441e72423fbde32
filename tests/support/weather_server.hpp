// Loopback servers that play the weather service: a well-behaved one answering from fixtures
// (over HTTP, or HTTPS with a certificate of its own), and a raw one that misbehaves on purpose.
#pragma once

#include "support/http_loopback.hpp"

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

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
  // HTTPS with this certificate and private key (PEM files).
  WeatherServer(const std::filesystem::path& certificate, const std::filesystem::path& private_key);
  ~WeatherServer();
  WeatherServer(const WeatherServer&) = delete;
  WeatherServer& operator=(const WeatherServer&) = delete;

  // "http://127.0.0.1:PORT" (or https).
  std::string base() const { return base_; }
  // What GET `path` answers from now on; unknown paths answer 404 with an empty body.
  void answer(const std::string& path, Answer answer);
  // Every request target received so far (path and query as sent), in order.
  std::vector<std::string> targets() const;

 private:
  void start();

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::string base_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> targets_;
};

// Accepts connections on loopback; for each, reads the request head, writes `reply` as it is
// (possibly nothing, possibly a response cut short), then closes it, or, when `hold` is set,
// keeps it open without a word until the server is destroyed.
class RawServer {
 public:
  explicit RawServer(std::string reply, bool hold = false);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string base() const;
  int port() const { return port_; }
  std::vector<std::string> request_heads() const;

 private:
  void serve();

  std::string reply_;
  bool hold_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<std::string> heads_;
};

}  // namespace orvane::testing
