// A bare TCP server on 127.0.0.1 with one thread per connection.
#include "support/loopback_server.hpp"

#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include <fmt/format.h>

namespace orvane::testing {

RawTcpServer::RawTcpServer(Handler handler, Reading reading)
    : handler_(std::move(handler)),
      reading_(reading),
      acceptor_(context_, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
  port_ = acceptor_.local_endpoint().port();
  acceptor_thread_ = std::thread([this] { accept_loop(); });
}

RawTcpServer::~RawTcpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& socket : sockets_) {
      asio::error_code ignored;
      socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      socket->close(ignored);
    }
  }
  // A blocked accept is not woken by closing the acceptor everywhere; a last connection is.
  {
    asio::error_code ignored;
    asio::ip::tcp::socket wake(context_);
    wake.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port_), ignored);
    acceptor_thread_.join();
    acceptor_.close(ignored);
  }
  for (auto& connection : connections_) connection.join();
}

std::string RawTcpServer::url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

std::vector<std::string> RawTcpServer::heads() const {
  std::lock_guard lock(mutex_);
  return heads_;
}

void RawTcpServer::accept_loop() {
  while (true) {
    auto socket = std::make_shared<asio::ip::tcp::socket>(context_);
    asio::error_code error;
    acceptor_.accept(*socket, error);
    std::lock_guard lock(mutex_);
    if (error || stopping_) return;
    sockets_.push_back(socket);
    connections_.emplace_back([this, socket] {
      std::string head;
      if (reading_ == Reading::head) {
        asio::streambuf buffer;
        asio::error_code read_error;
        const std::size_t length = asio::read_until(*socket, buffer, "\r\n\r\n", read_error);
        if (!read_error) head.assign(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + length);
      }
      {
        std::lock_guard inner(mutex_);
        heads_.push_back(head);
      }
      handler_(*socket, head);
      asio::error_code ignored;
      socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    });
  }
}

void send_all(asio::ip::tcp::socket& socket, std::string_view bytes) {
  asio::error_code ignored;
  asio::write(socket, asio::buffer(bytes.data(), bytes.size()), ignored);
}

void wait_for_close(asio::ip::tcp::socket& socket) {
  char byte = 0;
  asio::error_code error;
  while (!error) socket.read_some(asio::buffer(&byte, 1), error);
}

int closed_port() {
  asio::io_context context;
  asio::ip::tcp::acceptor acceptor(context, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  return acceptor.local_endpoint().port();
}

}  // namespace orvane::testing
