// UTF-8 ⇄ UTF-16 for the Windows platform files, which talk to the system in UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Ill-formed UTF-8 becomes U+FFFD, exactly as `to_valid_utf8` replaces it.
std::wstring to_utf16(std::string_view utf8);

enum class LoneSurrogates { replace, keep };
// `replace` turns an unpaired surrogate into U+FFFD; `keep` writes it as its three-byte form,
// which is not valid UTF-8, so that later validity checks still see that the text was broken.
std::string to_utf8(std::wstring_view utf16, LoneSurrogates lone = LoneSurrogates::replace);

// The system's message for a Windows error code, without its line break; empty when the
// system has none. `module` names a DLL whose own message table is searched first.
std::string system_message(unsigned long code, const wchar_t* module = nullptr);

}  // namespace orvane
