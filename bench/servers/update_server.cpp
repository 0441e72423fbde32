// A download server on 127.0.0.1 for the update benchmarks. It answers every path with 200 after
// an optional delay, and serves an archive of the given size without ever holding it in memory.
// Usage: update_server SIZE_MIB [DELAY_MS]; prints the port it listens on, then serves until
// its standard input closes.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: update_server SIZE_MIB [DELAY_MS]\n";
    return 2;
  }
  const std::size_t size = std::stoull(argv[1]) * 1024 * 1024;
  const std::chrono::milliseconds delay(argc > 2 ? std::stoll(argv[2]) : 0);

  httplib::Server server;
  server.Get(".*", [size, delay](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(delay);
    if (size == 0) {  // a provider of nothing would never end the answer
      response.set_content("", "application/zip");
      return;
    }
    response.set_content_provider(size, "application/zip",
                                  [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                    static const std::string block(64 * 1024, 'Z');
                                    // The assistant keeps only bodies that start as a ZIP archive does.
                                    static const std::string first = "PK\x03\x04" + block.substr(4);
                                    const std::size_t piece = std::min(length, block.size());
                                    return sink.write((offset == 0 ? first : block).data(), piece);
                                  });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::cout << port << std::endl;

  std::thread stopper([&server] {
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    server.stop();
  });
  server.listen_after_bind();
  stopper.join();
  return 0;
}
