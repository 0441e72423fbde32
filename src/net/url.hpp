// Web addresses: parsing and serialising the way browsers do, and query encoding.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace orvane {

// Parses an absolute http or https address and writes it back in normal form: scheme and
// host lower-cased, default port dropped, an empty path made "/", and spaces, controls, a few
// reserved characters and every non-ASCII byte percent-encoded with upper-case hex.
// Fails with a short reason for anything that is not such an address.
[[nodiscard]] std::expected<std::string, std::string> normalize_url(std::string_view address);

// Every byte outside the unreserved set written as %XX, for use as one query value.
std::string percent_encode(std::string_view text);

}  // namespace orvane
