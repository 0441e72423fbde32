// HTTP servers on 127.0.0.1 for tests: a cpp-httplib server on its own thread and a self-signed
// certificate (loopback_server.hpp has the raw TCP server that misbehaves on purpose).
#pragma once

#include "support/loopback_server.hpp"

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// Add routes through `routes()`, then `start()`; the server stops when this goes away.
class LoopbackServer {
 public:
  LoopbackServer();
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& routes() { return *server_; }
  void start();
  int port() const { return port_; }
  std::string base() const;  // "http://127.0.0.1:PORT"
  // Every request that reached the server, as "METHOD /path", in order.
  std::vector<std::string> requests() const;
  // How many connections those requests came on.
  std::size_t connections() const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::set<int> client_ports_;
};

struct Certificate {
  std::filesystem::path certificate;
  std::filesystem::path key;
};
// A certificate for 127.0.0.1 that no authority signed, written into `folder`.
Certificate make_self_signed_certificate(const std::filesystem::path& folder);

}  // namespace orvane::testing
