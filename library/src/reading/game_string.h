#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "reading/read_ahead.h"
#include "reading/read_callback.h"

namespace halvorne {

// The game's 32-byte string object: 16 bytes of inline characters or a pointer to them,
// then the character count and the capacity, both without the terminator.
inline constexpr std::size_t kGameStringSize = 32;
inline constexpr std::size_t kGameStringSizeOffset = 16;
inline constexpr std::size_t kGameStringCapacityOffset = 24;

// No string of the game is trusted with more storage than this.
inline constexpr std::uint64_t kGameStringCapacityCap = 0x100000;

// How strictly one use reads a string: the general rule confirms a heap copy by reading it
// again and refuses inner zero characters; a few uses are looser or tighter.
struct GameStringRule {
    std::uint64_t maxLength = 0;
    std::uint64_t maxCapacity = kGameStringCapacityCap;
    bool confirmHeapRead = true;
    bool rejectInnerZero = true;
};

// Names of the game's objects: at most 256 bytes, in storage of at most 4096 characters.
inline constexpr std::uint64_t kGameNameMaxLength = 256;
inline constexpr std::uint64_t kGameNameMaxCapacity = 4096;

// A name whose heap copy is confirmed by a second read and that holds no 0 byte.
inline constexpr GameStringRule kConfirmedNameRule{.maxLength = kGameNameMaxLength,
                                                   .maxCapacity = kGameNameMaxCapacity,
                                                   .confirmHeapRead = true,
                                                   .rejectInnerZero = true};

// A name taken after a single read, whatever bytes come before its terminator.
inline constexpr GameStringRule kSingleReadNameRule{.maxLength = kGameNameMaxLength,
                                                    .maxCapacity = kGameNameMaxCapacity,
                                                    .confirmHeapRead = false,
                                                    .rejectInnerZero = false};

// Decodes a string object whose 32 bytes the caller already copied out of the game
// (`object` holds at least those 32 bytes). On false `text` is empty.
bool readGameString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                    const GameStringRule& rule, std::string& text);
bool readGameWideString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                        const GameStringRule& rule, std::u16string& text);

// The general rule with a maximum length.
bool readRemoteString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                      std::uint64_t maxLength, std::string& text);
bool readRemoteWideString(ReadCallback read, void* context, std::span<const std::uint8_t> object,
                          std::uint64_t maxLength, std::u16string& text);

// Plans, for ReadAhead, the reads readGameString makes for a narrow string object whose
// checks hold: none in short form, the heap characters once or (confirmed) twice.
void planGameStringReads(std::span<const std::uint8_t> object, const GameStringRule& rule,
                         ReadAhead& ahead);

}  // namespace halvorne
