// Compressed bodies made by hand, so that the tests need no compression library: a gzip stream
// of many spaces, small on the wire and large once inflated, as a hostile server sends one.
#pragma once

#include <cstddef>
#include <string>

namespace orvane::testing {

// A valid gzip stream that inflates to `size` spaces (`size` at least 1); about 160 times
// smaller than what it inflates to.
std::string gzip_of_spaces(std::size_t size);

}  // namespace orvane::testing
