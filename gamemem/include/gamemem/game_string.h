#pragma once
// The game's 32-byte string objects, narrow and wide, in short (inline) and heap form.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gamemem/address_space.h"

namespace gamemem {

using StringObject = std::array<std::uint8_t, 32>;

// Capacity as the game's string class chooses it: the short form while the text fits inline,
// otherwise the size rounded up the way the class grows (size | 15 narrow, size | 7 wide).
std::uint64_t naturalNarrowCapacity(std::uint64_t size);
std::uint64_t naturalWideCapacity(std::uint64_t size);

// Builds a string object holding text. With the short capacity (15 narrow, 7 wide) the
// characters and their terminator are inline; any other capacity places capacity + 1
// characters on the heap of space (a smaller capacity is written as given, for tests of invalid
// objects, with storage still large enough for the text). The text is written byte for byte,
// inner zero characters included, and followed by a 0 character.
StringObject narrowString(AddressSpace& space, std::string_view text,
                          std::optional<std::uint64_t> capacity = std::nullopt);
StringObject wideString(AddressSpace& space, std::u16string_view text,
                        std::optional<std::uint64_t> capacity = std::nullopt);

}  // namespace gamemem
