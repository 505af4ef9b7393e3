/*
 * Decodes the game's 32-byte string objects, narrow or 16-bit, from a copy the caller already
 * holds. locateGameString checks size and capacity against the rule and tells inline from heap
 * storage. decodeGameString then copies inline characters or reads heap ones, optionally
 * confirming them with a second read, and checks the terminator and inner zeros.
 * planGameStringReads lists the same heap reads in the same order for ReadAhead, so a planned
 * narrow read is served without leaving the plan.
 */
#include "reading/game_string.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "reading/game_bytes.h"
#include "reading/game_pointer.h"
#include "reading/reread.h"

namespace halvorne {
namespace {

// Where a string object that passes its checks keeps its characters: inline, or on the heap
// at `pointer`. Both the read and its plan go by this.
struct GameStringStorage {
    std::uint64_t size = 0;
    bool onHeap = false;
    std::uint64_t pointer = 0;
    std::uint64_t byteCount = 0;  // the characters and the terminator
};

template <typename Unit>
std::optional<GameStringStorage> locateGameString(std::span<const std::uint8_t> object,
                                                  const GameStringRule& rule) {
    // The inline buffer is 16 bytes: the short form holds as many units as fit with the
    // terminator.
    constexpr std::uint64_t inlineCapacity = 16 / sizeof(Unit) - 1;
    if (object.size() < kGameStringSize) {
        return std::nullopt;
    }
    const auto size = loadField<std::uint64_t>(object, kGameStringSizeOffset);
    const auto capacity = loadField<std::uint64_t>(object, kGameStringCapacityOffset);
    if (capacity < inlineCapacity || capacity > rule.maxCapacity || size > rule.maxLength ||
        size > capacity) {
        return std::nullopt;
    }
    // With char the inline capacity is 15 and with char16_t it is 7; a capacity equal to it means
    // inline characters, a larger one means heap storage. A narrow string of size 5 needs 6 bytes
    // with its terminator: with capacity 15 they are the object's first 16 bytes, with capacity 31
    // they lie behind the pointer in its first word.
    GameStringStorage storage{.size = size,
                              .onHeap = capacity != inlineCapacity,
                              .pointer = loadField<std::uint64_t>(object, 0),
                              .byteCount = (size + 1) * sizeof(Unit)};
    if (storage.onHeap && !isValidGamePointer(storage.pointer)) {
        return std::nullopt;
    }
    return storage;
}

template <typename Unit>
bool decodeGameString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                      const GameStringRule& rule, std::basic_string<Unit>& text) {
    text.clear();
    const std::optional<GameStringStorage> storage = locateGameString<Unit>(object, rule);
    if (!storage) {
        return false;
    }
    const std::uint64_t size = storage->size;
    // The extra unit holds the terminator, which is copied or read along with the characters and
    // must be zero.
    std::vector<Unit> units(size + 1, Unit{0});
    if (!storage->onHeap) {
        // Inline, size is at most the inline capacity, so byteCount is at most 16 and stays inside
        // the 32 copied bytes.
        std::memcpy(units.data(), object.data(), storage->byteCount);
    } else {
        if (!read(context, storage->pointer, units.data(), storage->byteCount)) {
            return false;
        }
        if (rule.confirmHeapRead &&
            !rereadEquals(read, context, storage->pointer, units.data(), storage->byteCount)) {
            return false;
        }
    }
    if (units[size] != Unit{0}) {
        return false;
    }
    if (rule.rejectInnerZero &&
        std::find(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(size), Unit{0}) !=
            units.begin() + static_cast<std::ptrdiff_t>(size)) {
        return false;
    }
    text.assign(units.data(), size);
    return true;
}

}  // namespace

bool readGameString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                    const GameStringRule& rule, std::string& text) {
    return decodeGameString(read, context, object, rule, text);
}

bool readGameWideString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                        const GameStringRule& rule, std::u16string& text) {
    return decodeGameString(read, context, object, rule, text);
}

bool readRemoteString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                      std::uint64_t maxLength, std::string& text) {
    // A rule built from maxLength alone keeps the general defaults: the capacity cap, a confirming
    // re-read and no inner zeros.
    return readGameString(read, context, object, GameStringRule{.maxLength = maxLength}, text);
}

bool readRemoteWideString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                          std::uint64_t maxLength, std::u16string& text) {
    return readGameWideString(read, context, object, GameStringRule{.maxLength = maxLength}, text);
}

void planGameStringReads(std::span<const std::uint8_t> object, const GameStringRule& rule,
                         ReadAhead& ahead) {
    const std::optional<GameStringStorage> storage = locateGameString<char>(object, rule);
    if (!storage || !storage->onHeap) {
        return;
    }
    // The first expect matches the heap read in decodeGameString and the second its rereadEquals
    // of the same address and size; the short form reads nothing, so it plans nothing.
    ahead.expect(storage->pointer, storage->byteCount);
    if (rule.confirmHeapRead) {
        ahead.expect(storage->pointer, storage->byteCount);
    }
}

}  // namespace halvorne
