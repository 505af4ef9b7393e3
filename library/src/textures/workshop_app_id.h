#pragma once

#include <string>
#include <string_view>

namespace halvorne {

// True for a non-empty run of the decimal digits '0' to '9' and nothing else.
bool isDecimalDigits(std::string_view text);

// The host game's application id in the store client's workshop folder layout, one folder
// name: HALVORNE_WORKSHOP_APP_ID from the environment when it is all decimal digits, else the
// value the library was built with. Read at every call; nothing is cached.
std::string workshopAppId();

}  // namespace halvorne
