#include "reading/game_string.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "reading/game_bytes.h"
#include "reading/game_pointer.h"
#include "reading/reread.h"

namespace halvorne {
namespace {

template <typename Unit>
bool decodeGameString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                      const GameStringRule& rule, std::basic_string<Unit>& text) {
    // The inline buffer is 16 bytes: the short form holds as many units as fit with the
    // terminator.
    constexpr std::uint64_t inlineCapacity = 16 / sizeof(Unit) - 1;
    text.clear();
    if (object.size() < kGameStringSize) {
        return false;
    }
    const auto size = loadField<std::uint64_t>(object, kGameStringSizeOffset);
    const auto capacity = loadField<std::uint64_t>(object, kGameStringCapacityOffset);
    if (capacity < inlineCapacity || capacity > rule.maxCapacity || size > rule.maxLength ||
        size > capacity) {
        return false;
    }
    std::vector<Unit> units(size + 1, Unit{0});
    const std::uint64_t byteCount = (size + 1) * sizeof(Unit);
    if (capacity == inlineCapacity) {
        std::memcpy(units.data(), object.data(), byteCount);
    } else {
        const auto pointer = loadField<std::uint64_t>(object, 0);
        if (!isValidGamePointer(pointer) || !read(context, pointer, units.data(), byteCount)) {
            return false;
        }
        if (rule.confirmHeapRead &&
            !rereadEquals(read, context, pointer, units.data(), byteCount)) {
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
    return readGameString(read, context, object, GameStringRule{.maxLength = maxLength}, text);
}

bool readRemoteWideString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                          std::uint64_t maxLength, std::u16string& text) {
    return readGameWideString(read, context, object, GameStringRule{.maxLength = maxLength}, text);
}

void planGameStringReads(std::span<const std::uint8_t> object, const GameStringRule& rule,
                         ReadAhead& ahead) {
    constexpr std::uint64_t kInlineCapacity = 15;
    if (object.size() < kGameStringSize) {
        return;
    }
    const auto size = loadField<std::uint64_t>(object, kGameStringSizeOffset);
    const auto capacity = loadField<std::uint64_t>(object, kGameStringCapacityOffset);
    const auto pointer = loadField<std::uint64_t>(object, 0);
    if (capacity <= kInlineCapacity || capacity > rule.maxCapacity || size > rule.maxLength ||
        size > capacity || !isValidGamePointer(pointer)) {
        return;
    }
    ahead.expect(pointer, size + 1);
    if (rule.confirmHeapRead) {
        ahead.expect(pointer, size + 1);
    }
}

}  // namespace halvorne
