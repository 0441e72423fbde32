// The Windows command line for a program and its arguments, quoted so that the C runtime's
// parser in the started program gives back exactly these arguments.
#pragma once

#include <string>
#include <vector>

namespace orvane {

std::wstring command_line(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace orvane
