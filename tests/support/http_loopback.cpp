#include "support/http_loopback.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/run_program.hpp"

namespace orvane::testing {
namespace {

sockaddr_in loopback_address(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int bound_port(int socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) throw std::runtime_error("getsockname");
  return ntohs(address.sin_port);
}

}  // namespace

LoopbackServer::LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), "http") {}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {}

LoopbackServer::~LoopbackServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::start() {
  // Recorded before the answer goes out, so a client that has its answer finds it listed.
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request.method + " " + request.path);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Bound and listening from here on: connections wait in the backlog until the thread accepts.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

std::string LoopbackServer::base() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

ScriptedTcpServer::ScriptedTcpServer(std::function<std::string(const std::string& head)> reply)
    : reply_(std::move(reply)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback_address(0);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0)
    throw std::runtime_error("cannot listen on loopback");
  port_ = bound_port(listener_);
  thread_ = std::thread([this] { serve(); });
}

ScriptedTcpServer::~ScriptedTcpServer() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
  thread_.join();
  ::close(listener_);
}

void ScriptedTcpServer::serve() {
  while (!stopping_) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (stopping_) return;
      continue;
    }
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    {
      std::lock_guard lock(mutex_);
      heads_.push_back(head);
    }
    const std::string answer = reply_(head);
    std::size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t put = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) break;
      sent += static_cast<std::size_t>(put);
    }
    ::close(connection);
  }
}

std::string ScriptedTcpServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> ScriptedTcpServer::heads() const {
  std::lock_guard lock(mutex_);
  return heads_;
}

Certificate make_self_signed_certificate(const std::filesystem::path& folder) {
  Certificate made{folder / "certificate.pem", folder / "key.pem"};
  const auto run = run_program({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                                "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", made.key.string(), "-out",
                                made.certificate.string()},
                               ProgramSetup{});
  if (run.status != 0) throw std::runtime_error("openssl failed: " + run.err);
  return made;
}

}  // namespace orvane::testing
