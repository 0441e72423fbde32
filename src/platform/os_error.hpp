// The words the system gives for one of its error codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A code of the system's own calls (errno on POSIX, GetLastError on Windows), in French for the
// common ones and in the system's words for the rest, the code kept for whoever looks it up:
// "Aucun fichier ou dossier de ce nom (os error 2)".
std::string os_error_text(int code);

// The C library's codes (errno and std::errc), the same on every system: the French words for
// the common ones, nothing for the rare.
std::optional<std::string_view> french_errno_text(int code);
// "<words> (os error N)" for a C library code, the system's own words when there are no French ones.
std::string errno_text(int code);

}  // namespace orvane
