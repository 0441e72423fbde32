// Pieces of the terminal layout that do not depend on where the Unicode rules come from.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

// Below U+0300 every code point is a character of its own, one column wide or a control: Latin
// text with its accents needs no cluster search. The columns of such a text, or nothing.
std::optional<std::size_t> latin_display_width(std::string_view text);

// The columns of a text cut into user-perceived characters at `boundaries`, each as wide as
// `cluster_width` says.
std::size_t display_width_of_clusters(std::string_view text, const std::vector<std::size_t>& boundaries,
                                      std::size_t (*cluster_width)(std::string_view cluster));

}  // namespace orvane
