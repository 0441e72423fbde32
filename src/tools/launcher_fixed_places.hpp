// The launcher's fixed places, as on Windows: a special name's application URI handed to the
// system's opener, and any other name searched for in the fixed folders.
#pragma once

#include <string_view>

#include "session/services.hpp"

namespace orvane {

// Opens `uri` for the special name `name`; false when the opener could not be started.
bool open_by_uri(Services& services, std::string_view name, std::string_view uri);
// The first executable named `name` in the search roots, in order, is started; a failed start
// ends the search. False when nothing was started.
bool fixed_places_search_and_start(Services& services, std::string_view name);

}  // namespace orvane
