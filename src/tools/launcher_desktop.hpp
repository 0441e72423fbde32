// The launcher the desktop's way: the desktop's applications and the programs on PATH come
// before the search roots, and the special names open the desktop's application of their kind.
#pragma once

#include <string_view>

#include "platform/desktop_applications.hpp"
#include "session/services.hpp"

namespace orvane {

// What a special name opens on a desktop: a web page in the browser when `address` is given,
// else the desktop's first application of `kind`.
struct DesktopOpening {
  std::string_view address{};
  ApplicationKind kind{};
};

// False when nothing could be opened or started.
bool open_desktop_kind(Services& services, std::string_view name, const DesktopOpening& opening);
// The desktop's application or PATH program for `name`, else the first executable in the
// search roots, is started; one that needs the terminal gets it until it ends. False when
// nothing was started.
bool desktop_search_and_start(Services& services, std::string_view name);

}  // namespace orvane
