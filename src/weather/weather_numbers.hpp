// How the weather reports write their numbers: no locale, no exponent.
#pragma once

#include <string>

namespace orvane {

// The shortest decimal that reads back to the same double: 13 for 13.0, 3.6, -0 for minus zero.
std::string shortest_decimal(double value);
// One digit after the point, rounded from the exact binary value with ties to even: 7.25 gives 7.2.
std::string one_decimal(double value);
// The same, right-aligned in 5 characters (longer values take the room they need).
std::string one_decimal_in_five(double value);

}  // namespace orvane
