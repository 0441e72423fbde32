// Draws the wait indicators on the main task's thread, from the runtime's timer: the work that
// is waited for runs on a worker and never writes, so nothing can appear after the next prompt.
#pragma once

#include <asio/io_context.hpp>

#include <memory>
#include <ostream>
#include <string>

#include "session/wait_indicator.hpp"

namespace orvane {

// Draws nothing for the first second; then redraws the line a few times a second until the
// indicator is dropped, which erases it. Must be made and dropped on the context's thread.
WaitIndicator start_wait_feedback(asio::io_context::executor_type executor, std::ostream& out, std::string label,
                                  std::shared_ptr<const TransferProgress> progress);

}  // namespace orvane
