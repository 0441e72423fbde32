// The words the system gives for one of its error codes.
#pragma once

#include <string>

namespace orvane {

std::string os_error_text(int code);  // "No such file or directory (os error 2)"

}  // namespace orvane
