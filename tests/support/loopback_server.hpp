// A bare TCP server on 127.0.0.1 that hands each connection, with the request head it sent, to
// a test's own function, which writes whatever bytes it likes: well-formed answers, broken
// ones, or nothing. Built on Asio alone, so it runs on every system the tests run on.
#pragma once

#include <asio/ip/tcp.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvane::testing {

class RawTcpServer {
 public:
  // Called on the connection's own thread; the head runs up to its blank line.
  using Handler = std::function<void(asio::ip::tcp::socket& socket, const std::string& head)>;

  enum class Reading { head, nothing };

  // With `Reading::nothing` the handler gets the connection at once and an empty head.
  explicit RawTcpServer(Handler handler, Reading reading = Reading::head);
  ~RawTcpServer();
  RawTcpServer(const RawTcpServer&) = delete;
  RawTcpServer& operator=(const RawTcpServer&) = delete;

  unsigned short port() const { return port_; }
  std::string url(std::string_view path) const;
  // Every request head received so far, in order.
  std::vector<std::string> heads() const;

 private:
  void accept_loop();

  Handler handler_;
  Reading reading_;
  asio::io_context context_;
  asio::ip::tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::thread acceptor_thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
  std::vector<std::thread> connections_;
  bool stopping_ = false;
};

// Writes all of `bytes`, ignoring a peer that has gone.
void send_all(asio::ip::tcp::socket& socket, std::string_view bytes);
// Blocks until the peer closes the connection or the server stops.
void wait_for_close(asio::ip::tcp::socket& socket);
// A port on 127.0.0.1 that nothing listens on (bound, then released).
int closed_port();

}  // namespace orvane::testing
