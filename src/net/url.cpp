// Browser-style address normalisation for the addresses the assistant builds itself.
#include "net/url.hpp"

#include <algorithm>
#include <cstdint>

#include "base/ascii.hpp"

namespace orvane {
namespace {

constexpr char HEX[] = "0123456789ABCDEF";

void append_escaped(std::string& out, unsigned char byte) {
  out += '%';
  out += HEX[byte >> 4];
  out += HEX[byte & 0x0F];
}

enum class Section { path, query, fragment };

bool must_escape(unsigned char byte, Section section) {
  if (byte <= 0x20 || byte >= 0x7F) return true;
  switch (byte) {
    case '"':
    case '<':
    case '>':
      return true;
    case '\'':
      return section == Section::query;
    case '`':
      return section != Section::query;
    case '{':
    case '}':
      return section == Section::path;
    default:
      return false;
  }
}

std::string encode_section(std::string_view text, Section section) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (must_escape(byte, section)) {
      append_escaped(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

bool valid_host_character(char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '[' ||
         c == ']' || c == ':';
}

}  // namespace

std::string percent_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      append_escaped(out, byte);
    }
  }
  return out;
}

std::expected<std::string, std::string> normalize_url(std::string_view address) {
  // Leading and trailing controls and spaces go, and so do tabs and line breaks anywhere.
  while (!address.empty() && static_cast<unsigned char>(address.front()) <= 0x20) address.remove_prefix(1);
  while (!address.empty() && static_cast<unsigned char>(address.back()) <= 0x20) address.remove_suffix(1);
  std::string input;
  input.reserve(address.size());
  for (const char c : address)
    if (c != '\t' && c != '\n' && c != '\r') input += c;

  const std::size_t colon = input.find(':');
  if (colon == std::string::npos || colon == 0 || !is_ascii_alpha(input[0]))
    return std::unexpected("adresse sans schéma");
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = input[i];
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.')
      return std::unexpected("schéma invalide");
    scheme += ascii_lower(c);
  }
  if (scheme != "http" && scheme != "https") return std::unexpected("schéma non pris en charge");

  std::size_t pos = colon + 1;
  while (pos < input.size() && (input[pos] == '/' || input[pos] == '\\')) ++pos;
  const std::size_t authority_end = std::min(input.find_first_of("/\\?#", pos), input.size());
  std::string authority = input.substr(pos, authority_end - pos);
  pos = authority_end;

  std::string userinfo;
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
    userinfo = encode_section(authority.substr(0, at), Section::path) + "@";
    authority.erase(0, at + 1);
  }
  std::string host = authority;
  std::string port;
  if (const std::size_t port_colon = authority.rfind(':');
      port_colon != std::string::npos && authority.find(']', port_colon) == std::string::npos) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
    if (!std::all_of(port.begin(), port.end(), is_ascii_digit)) return std::unexpected("port invalide");
    while (port.size() > 1 && port.front() == '0') port.erase(0, 1);
    if (port.size() > 5 || (!port.empty() && std::stoul(port) > 65535)) return std::unexpected("port invalide");
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443")) port.clear();
  }
  if (host.empty()) return std::unexpected("adresse sans hôte");
  for (char& c : host) {
    if (!valid_host_character(c)) return std::unexpected("hôte invalide");
    c = ascii_lower(c);
  }

  std::string path;
  std::string query;
  std::string fragment;
  bool has_query = false;
  bool has_fragment = false;
  const std::size_t hash = input.find('#', pos);
  if (hash != std::string::npos) {
    has_fragment = true;
    fragment = input.substr(hash + 1);
  }
  const std::string before_fragment = input.substr(pos, hash == std::string::npos ? std::string::npos : hash - pos);
  const std::size_t question = before_fragment.find('?');
  path = before_fragment.substr(0, question);
  if (question != std::string::npos) {
    has_query = true;
    query = before_fragment.substr(question + 1);
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) path = "/";

  std::string out = scheme + "://" + userinfo + host;
  if (!port.empty()) out += ":" + port;
  out += encode_section(path, Section::path);
  if (has_query) out += "?" + encode_section(query, Section::query);
  if (has_fragment) out += "#" + encode_section(fragment, Section::fragment);
  return out;
}

}  // namespace orvane
