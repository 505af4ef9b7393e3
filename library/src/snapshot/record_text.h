#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace halvorne {

// Copies text into a fixed record field, cut to leave room for the terminating NUL; the
// rest of the field keeps the zeros the record was built with.
template <std::size_t N>
void copyRecordText(char (&field)[N], std::string_view text) {
    const std::size_t length = text.size() < N ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
}

}  // namespace halvorne
