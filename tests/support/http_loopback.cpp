#include "support/http_loopback.hpp"

#include <stdexcept>

#include "support/run_program.hpp"

namespace orvane::testing {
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
    client_ports_.insert(request.remote_port);  // all on loopback: the port tells connections apart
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

std::size_t LoopbackServer::connections() const {
  std::lock_guard lock(mutex_);
  return client_ports_.size();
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
