// A program run with one system file replaced by a test's own, in a private mount namespace
// where unshare maps the test's user to root (POSIX): the trusted authorities, the name
// service's rules. Nothing outside the run sees the change.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

// Whether this system gives a user such a namespace (containers may not).
bool private_mounts_work();

// `command` run with `stand_in` mounted over `system_file`.
std::vector<std::string> with_system_file(std::string_view system_file, const std::filesystem::path& stand_in,
                                          const std::vector<std::string>& command);

}  // namespace orvane::testing
