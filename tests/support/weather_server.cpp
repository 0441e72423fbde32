#include "support/weather_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace orvane::testing {
namespace {

constexpr const char* LOOPBACK = "127.0.0.1";

int bound_loopback_socket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind failed");
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

std::string weather_fixture(std::string_view name) {
  return read_file(std::filesystem::path(ORVANE_FIXTURES) / "weather" / name);
}

WeatherServer::WeatherServer() : server_(std::make_unique<httplib::Server>()) { start(); }

WeatherServer::WeatherServer(const std::filesystem::path& certificate, const std::filesystem::path& private_key)
    : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), private_key.c_str())) {
  if (!server_->is_valid()) throw std::runtime_error("HTTPS server could not load its certificate");
  start();
}

void WeatherServer::start() {
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    targets_.push_back(request.target);
    const auto found = answers_.find(request.path);
    if (found == answers_.end()) {
      response.status = 404;
      return;
    }
    response.status = found->second.status;
    response.set_content(found->second.body, "application/json; charset=utf-8");
  });
  const int port = server_->bind_to_any_port(LOOPBACK);
  if (port <= 0) throw std::runtime_error("bind failed");
  const bool https = dynamic_cast<httplib::SSLServer*>(server_.get()) != nullptr;
  base_ = std::string(https ? "https" : "http") + "://" + LOOPBACK + ":" + std::to_string(port);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Stopping a server that is not running yet would leave its loop running forever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

WeatherServer::~WeatherServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void WeatherServer::answer(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

std::vector<std::string> WeatherServer::targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

RawServer::RawServer(std::string reply, bool hold) : reply_(std::move(reply)), hold_(hold) {
  listener_ = bound_loopback_socket(port_);
  if (::listen(listener_, 8) != 0) throw std::runtime_error("listen failed");
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  thread_.join();
  ::close(listener_);
}

std::string RawServer::base() const { return std::string("http://") + LOOPBACK + ":" + std::to_string(port_); }

std::vector<std::string> RawServer::request_heads() const {
  std::lock_guard lock(mutex_);
  return heads_;
}

void RawServer::serve() {
  while (true) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, 2000) <= 0) break;
      const ssize_t got = ::read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    {
      std::lock_guard lock(mutex_);
      heads_.push_back(head);
    }
    std::size_t written = 0;
    while (written < reply_.size()) {
      const ssize_t put = ::send(connection, reply_.data() + written, reply_.size() - written, MSG_NOSIGNAL);
      if (put <= 0) break;
      written += static_cast<std::size_t>(put);
    }
    if (hold_) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return stopping_; });
    }
    ::close(connection);
  }
}

}  // namespace orvane::testing
