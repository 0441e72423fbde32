// Texts about HTTP exchanges that the user may see: status lines and addresses with the key
// taken out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// "404 Not Found"; "599 <unknown status code>" for codes without a registered phrase.
std::string status_text(long status);
// Why a transfer was cut off: its body grew past `limit` bytes once decompressed.
std::string oversized_body_text(std::uint64_t limit);
// The address with the value of every `appid` query parameter removed.
std::string redact_url(std::string_view url);

}  // namespace orvane
