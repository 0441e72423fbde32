// Unicode text operations the features need; the implementation sits on the system's Unicode library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Decodes one UTF-8 code point starting at `pos` and advances `pos`. Invalid or truncated
// sequences yield U+FFFD and advance by the maximal ill-formed subpart.
char32_t next_code_point(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t code_point);

bool is_valid_utf8(std::string_view text);
// Replaces every ill-formed sequence by U+FFFD, so that later steps only ever see valid text.
std::string to_valid_utf8(std::string_view text);

bool is_white_space(char32_t code_point);  // the Unicode White_Space property
std::string trim_white_space(std::string_view text);
// Pieces between runs of white space; leading and trailing white space give no piece.
std::vector<std::string> split_white_space(std::string_view text);
// Full Unicode lower-casing (one code point may become several).
std::string to_lower(std::string_view text);
// Accents removed (NFD, marks dropped), lower-cased, white space runs collapsed, trimmed.
std::string normalize_text(std::string_view text);

// Every occurrence of `from` replaced by `to`, scanning left to right without overlaps.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
bool contains(std::string_view text, std::string_view piece);

}  // namespace orvane
