#include "support/weather_server.hpp"

#include <fmt/format.h>

#include "support/temp_dir.hpp"

namespace orvane::testing {
namespace {

std::string_view reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// "GET /path?query HTTP/1.1" gives "/path?query".
std::string request_target(const std::string& head) {
  const std::size_t start = head.find(' ');
  if (start == std::string::npos) return {};
  const std::size_t end = head.find(' ', start + 1);
  return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

}  // namespace

std::string weather_fixture(std::string_view name) {
  return read_file(std::filesystem::path(ORVANE_FIXTURES) / "weather" / name);
}

WeatherServer::WeatherServer()
    : server_([this](asio::ip::tcp::socket& socket, const std::string& head) { serve(socket, head); }) {}

std::string WeatherServer::base() const { return server_.url(""); }

void WeatherServer::answer(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

std::vector<std::string> WeatherServer::targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

void WeatherServer::serve(asio::ip::tcp::socket& socket, const std::string& head) {
  if (head.empty()) return;
  const std::string target = request_target(head);
  Answer answer{.status = 404};
  {
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
    const auto found = answers_.find(target.substr(0, target.find('?')));
    if (found != answers_.end()) answer = found->second;
  }
  send_all(socket, fmt::format("HTTP/1.1 {} {}\r\nContent-Type: application/json; charset=utf-8\r\n"
                               "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                               answer.status, reason(answer.status), answer.body.size(), answer.body));
}

RawServer::RawServer(std::string reply, bool hold)
    : reply_(std::move(reply)),
      hold_(hold),
      server_([this](asio::ip::tcp::socket& socket, const std::string&) {
        send_all(socket, reply_);
        if (hold_) wait_for_close(socket);
      }) {}

std::string RawServer::base() const { return server_.url(""); }

}  // namespace orvane::testing
