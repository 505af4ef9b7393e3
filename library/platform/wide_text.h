#pragma once
// Conversion between the game's UTF-8 texts and the UTF-16 text of file paths.

#include <string>
#include <string_view>

namespace halvorne::platform {

// The UTF-16 form of a UTF-8 text. Empty for empty input and for input holding any invalid
// byte sequence: these texts become file names, and a half-converted name could name another
// file than the one the game meant.
std::u16string utf8ToWide(std::string_view utf8);

// The UTF-8 form of a UTF-16 text; false, with utf8 empty, when the text holds an unpaired
// surrogate.
bool wideToUtf8(std::u16string_view wide, std::string& utf8);

}  // namespace halvorne::platform
