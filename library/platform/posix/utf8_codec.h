#pragma once
// Strict UTF-8 decoding for the POSIX backend, where no system conversion rejects bad input
// as reliably as the Windows one does.

#include <string>
#include <string_view>

namespace halvorne::platform::posix {

// Decodes utf8 into UTF-16 units appended to wide (when wide is not null). False on the first
// invalid sequence: a stray continuation byte, a truncated sequence, an overlong form, a
// surrogate code point or one above U+10FFFF.
bool decodeUtf8(std::string_view utf8, std::u16string* wide);

}  // namespace halvorne::platform::posix
