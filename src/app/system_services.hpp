// The services of the real system: console, network on the worker pool, processes, folders,
// clock and pauses that give way to Ctrl+C.
#pragma once

#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

#include <random>

#include "session/services.hpp"

namespace orvane {

// The services lend `context`, `pool` and `random`: they must outlive every use of the record.
Services system_services(asio::io_context& context, asio::thread_pool& pool, std::mt19937_64& random);

}  // namespace orvane
