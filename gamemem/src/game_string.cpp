/*
 * Builds the bytes of the game's narrow and wide string objects. Short text is copied inline into
 * the object; longer text goes to separately allocated storage whose address the object holds. The
 * size and capacity fields are set either way. The chosen capacity decides the form, so a caller
 * can force either form by passing a capacity.
 */
#include "gamemem/game_string.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gamemem/layout/containers.h"

namespace gamemem {

namespace layout_gs = layout::game_string;

namespace {

template <class Char>
StringObject buildString(AddressSpace& space, std::basic_string_view<Char> text,
                         std::uint64_t capacity, std::uint64_t shortCapacity) {
    StringObject object{};
    const std::uint64_t size = text.size();
    // Holds size plus one characters, all zero, so every copy ends with a null terminator.
    std::vector<std::uint8_t> characters((size + 1) * sizeof(Char), 0);
    if (size > 0) {
        std::memcpy(characters.data(), text.data(), size * sizeof(Char));
    }
    // A capacity equal to the short capacity marks the inline form; any other value, even a
    // smaller one, selects separate storage.
    if (capacity == shortCapacity) {
        // An over-long text cannot be inline: keep what fits, the object is invalid anyway.
        const std::size_t inlineLength =
            std::min<std::size_t>(characters.size(), layout_gs::inlineBytes);
        std::memcpy(object.data() + layout_gs::characters, characters.data(), inlineLength);
    } else {
        // Storage holds the larger of capacity and size, plus a terminator. A wide string with
        // capacity 23 gets 24 × 2 = 48 bytes, of which only the text and its terminator are
        // written.
        const std::uint64_t storageCharacters = std::max(capacity, size) + 1;
        const std::uint64_t storage = space.allocate(storageCharacters * sizeof(Char));
        space.write(storage, characters.data(), characters.size());
        store(std::span<std::uint8_t>(object), layout_gs::characters, storage);
    }
    store(std::span<std::uint8_t>(object), layout_gs::size, size);
    store(std::span<std::uint8_t>(object), layout_gs::capacity, capacity);
    return object;
}

}  // namespace

// Sizes up to the short capacity keep it. Longer sizes round up to one less than a multiple of 16:
// if 20 exceeds the short capacity, it becomes 20 | 15 = 31.
std::uint64_t naturalNarrowCapacity(std::uint64_t size) {
    return size <= layout_gs::narrowShortCapacity ? layout_gs::narrowShortCapacity : (size | 15);
}

// The same rule for two-byte characters, using multiples of 8: if 10 exceeds the wide short
// capacity, it becomes 10 | 7 = 15.
std::uint64_t naturalWideCapacity(std::uint64_t size) {
    return size <= layout_gs::wideShortCapacity ? layout_gs::wideShortCapacity : (size | 7);
}

StringObject narrowString(AddressSpace& space, std::string_view text,
                          std::optional<std::uint64_t> capacity) {
    return buildString(space, text, capacity.value_or(naturalNarrowCapacity(text.size())),
                       layout_gs::narrowShortCapacity);
}

StringObject wideString(AddressSpace& space, std::u16string_view text,
                        std::optional<std::uint64_t> capacity) {
    return buildString(space, text, capacity.value_or(naturalWideCapacity(text.size())),
                       layout_gs::wideShortCapacity);
}

}  // namespace gamemem
