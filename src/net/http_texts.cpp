// Status lines and key redaction, the same whatever client made the exchange.
#include "net/http_texts.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace orvane {
namespace {

struct ReasonPhrase {
  long code;
  std::string_view phrase;
};

constexpr std::array<ReasonPhrase, 62> REASON_PHRASES{{
    {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {103, "Early Hints"},
    {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"},
    {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"}, {207, "Multi-Status"},
    {208, "Already Reported"}, {226, "IM Used"}, {300, "Multiple Choices"},
    {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
    {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
    {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
    {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"},
    {410, "Gone"}, {411, "Length Required"}, {412, "Precondition Failed"},
    {413, "Payload Too Large"}, {414, "URI Too Long"}, {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"}, {417, "Expectation Failed"}, {418, "I'm a teapot"},
    {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
    {424, "Failed Dependency"}, {425, "Too Early"}, {426, "Upgrade Required"},
    {428, "Precondition Required"}, {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
    {503, "Service Unavailable"}, {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"}, {508, "Loop Detected"},
    {510, "Not Extended"}, {511, "Network Authentication Required"},
}};

bool ends_value(char c) { return c == '&' || c == '#' || c == ' ' || c == '\'' || c == '"' || c == ')' || c == '\n'; }

}  // namespace

std::string status_text(long status) {
  const auto found = std::find_if(REASON_PHRASES.begin(), REASON_PHRASES.end(),
                                  [status](const ReasonPhrase& row) { return row.code == status; });
  return fmt::format("{} {}", status, found == REASON_PHRASES.end() ? "<unknown status code>" : found->phrase);
}

std::string oversized_body_text(std::uint64_t limit) {
  constexpr std::uint64_t MEBIBYTE = 1024 * 1024;
  if (limit >= MEBIBYTE && limit % MEBIBYTE == 0)
    return fmt::format("réponse trop volumineuse, plus de {} Mo une fois décompressée", limit / MEBIBYTE);
  return fmt::format("réponse trop volumineuse, plus de {} octets une fois décompressée", limit);
}

std::string redact_url(std::string_view url) {
  constexpr std::string_view KEY = "appid=";
  std::string out;
  out.reserve(url.size());
  std::size_t pos = 0;
  while (pos < url.size()) {
    const std::size_t found = url.find(KEY, pos);
    if (found == std::string_view::npos) break;
    out.append(url.substr(pos, found + KEY.size() - pos));
    pos = found + KEY.size();
    while (pos < url.size() && !ends_value(url[pos])) ++pos;
  }
  out.append(url.substr(std::min(pos, url.size())));
  return out;
}

}  // namespace orvane
