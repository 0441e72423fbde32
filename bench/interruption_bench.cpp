// How long an exchange waiting for an answer takes to end after Ctrl+C: the program's, whose
// wait the request wakes, against libcurl's progress callback as the peer, which looks at the
// request about once a second while nothing arrives (how the program noticed it before). The
// server on loopback reads each request and never answers; only the time from the request to
// the exchange's end is counted.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http.hpp"
#include "platform/interruption.hpp"

namespace {

// Accepts connections on 127.0.0.1, reads each request's head, counts it, and keeps the
// connection open without a word until it is destroyed.
class MuteServer {
 public:
  MuteServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 64);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
      while (true) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
          const ssize_t got = ::read(connection, buffer, sizeof buffer);
          if (got <= 0) break;
          head.append(buffer, static_cast<std::size_t>(got));
        }
        const std::lock_guard lock(mutex_);
        held_.push_back(connection);
        ++asked_;
      }
    });
  }
  ~MuteServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    acceptor_.join();
    for (const int connection : held_) ::close(connection);
  }
  MuteServer(const MuteServer&) = delete;
  MuteServer& operator=(const MuteServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/data/2.5/weather?q=pau"; }
  int asked() const { return asked_.load(); }

 private:
  int listener_ = -1;
  unsigned short port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> held_;
  std::atomic<int> asked_{0};
};

// Starts `exchange` on a thread, waits until the server holds its request, then measures the
// time from the request to the exchange's end.
void measure(benchmark::State& state, const MuteServer& server, const std::function<void()>& exchange) {
  for (auto _ : state) {
    orvane::clear_interruption();
    const int before = server.asked();
    std::thread running(exchange);
    while (server.asked() == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Into its wait for the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto pressed = std::chrono::steady_clock::now();
    orvane::request_interruption();
    running.join();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
  }
  orvane::clear_interruption();
}

void exchange_woken_by_the_request(benchmark::State& state) {
  const MuteServer server;
  const auto clients = orvane::make_kept_http_clients();
  measure(state, server, [&] {
    const orvane::HttpRequest request{.url = server.url(), .cancelled = orvane::interruption_requested};
    benchmark::DoNotOptimize(orvane::perform_http(*clients, request));
  });
}
BENCHMARK(exchange_woken_by_the_request)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int look_at_the_request(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return orvane::interruption_requested() ? 1 : 0;
}

void peer_progress_callback(benchmark::State& state) {
  const MuteServer server;
  measure(state, server, [&] {
    CURL* curl = curl_easy_init();
    const std::string url = server.url();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, look_at_the_request);
    benchmark::DoNotOptimize(curl_easy_perform(curl));
    curl_easy_cleanup(curl);
  });
}
BENCHMARK(peer_progress_callback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
