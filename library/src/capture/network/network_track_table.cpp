/*
 * Reads the track table, producing one TrackEntry per slot and, for each track that names a
 * station, a PlatformEntry whose name or numbering needs further reads. When the reader has a
 * batch read, station slots are copied into PlatformsAhead. Their follow-up reads are planned per
 * slot, fetched together once the plan is full or the table ends, and platformOfSlot then runs
 * against the served data. Without a batch read, platformOfSlot reads directly as each slot is
 * handled. planPlatformReads has to plan the same reads, in the same order, that platformOfSlot
 * makes.
 */
#include "capture/network/network_track_table.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "capture/network/network_layout.h"
#include "capture/network/network_names.h"
#include "capture/network/network_polyline.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/game_string.h"
#include "reading/read_ahead.h"
#include "reading/slot_table.h"

namespace halvorne {
namespace {

namespace track_slot = network_layout::track_slot;

constexpr float kMaxSpeed = 10000.0f;
// Just under 1 km/h in metres per second: an override below it means "no override".
constexpr float kUnsetLimitBelow = 0.2777776f;
constexpr double kGeometryBound = 1e9;
constexpr std::uint8_t kNamingOwnName = 0;
constexpr std::uint8_t kNamingNumbered = 1;
constexpr std::uint32_t kMaxPlatformIndex = 999999;

// Rejects NaN, infinite or negative speeds and anything above 10000. The override may be negative,
// since any value below the unset threshold just means no override.
bool speedsAcceptable(float speed, float limitOverride) {
    return std::isfinite(speed) && speed >= 0 && speed <= kMaxSpeed &&
           std::isfinite(limitOverride) && limitOverride <= kMaxSpeed;
}

// Speed 30 with override 0 gives 30, and with override 20 gives 20; an override above the speed
// never raises the limit.
float effectiveLimit(float speed, float limitOverride) {
    if (limitOverride < kUnsetLimitBelow) {
        return speed;
    }
    return std::min(limitOverride, speed);
}

// Coordinates count as geometry only when finite and strictly inside ±1e9, so exactly 1e9 counts
// as none.
bool hasGeometry(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kGeometryBound &&
           std::fabs(y) < kGeometryBound;
}

// Byte ranges of a track slot that a platform's name depends on.
struct SlotRange {
    std::size_t begin;
    std::size_t end;
};
constexpr SlotRange kConfirmedRanges[] = {{0x000, 0x018}, {0x0A0, 0x0D8}, {0x1B0, 0x1C0}};

// Rereads the slot's confirmation prefix but compares only the listed ranges, so changes elsewhere
// in the prefix do not count. A failed read counts as a mismatch.
bool slotStillMatches(ReadCallback read, void* context, std::span<const std::uint8_t> slot,
                      std::uint64_t slotAddress) {
    std::uint8_t fresh[track_slot::kConfirmationSize] = {};
    if (!read(context, slotAddress, fresh, sizeof fresh)) {
        return false;
    }
    return std::all_of(std::begin(kConfirmedRanges), std::end(kConfirmedRanges),
                       [&](const SlotRange& range) {
                           return std::memcmp(fresh + range.begin, slot.data() + range.begin,
                                              range.end - range.begin) == 0;
                       });
}

void planSlotConfirmation(std::uint64_t slotAddress, ReadAhead& ahead) {
    ahead.expect(slotAddress, track_slot::kConfirmationSize);
}

// How a slot names its platform: the platform's reads and their plan both go by it.
enum class PlatformNaming { OwnName, Numbered, None };

// Any mode other than 0 or 1 yields None, which gives the platform neither a name nor an index.
PlatformNaming platformNaming(std::span<const std::uint8_t> slot) {
    const auto mode = loadField<std::uint8_t>(slot, track_slot::kNamingMode);
    if (mode == kNamingOwnName) return PlatformNaming::OwnName;
    if (mode == kNamingNumbered) return PlatformNaming::Numbered;
    return PlatformNaming::None;
}

std::uint32_t platformIndexOf(std::span<const std::uint8_t> slot) {
    return loadField<std::uint32_t>(slot, track_slot::kPlatformIndex);
}

bool acceptablePlatformIndex(std::uint32_t index) { return index <= kMaxPlatformIndex; }

std::span<const std::uint8_t> platformNameOf(std::span<const std::uint8_t> slot) {
    return slot.subspan(track_slot::kPlatformName);
}

std::uint64_t polylineBeginOf(std::span<const std::uint8_t> slot) {
    return loadField<std::uint64_t>(slot, track_slot::kPolylineBegin);
}

std::uint64_t polylineEndOf(std::span<const std::uint8_t> slot) {
    return loadField<std::uint64_t>(slot, track_slot::kPolylineEnd);
}

// The name is marked valid only when one of two conditions holds and the slot then rereads
// unchanged: the slot's own string reads, or, for a numbered slot, the index is at most 999999.
// Otherwise the flags stay zero, while the ids and links are still filled.
PlatformEntry platformOfSlot(ReadCallback read, void* context, std::span<const std::uint8_t> slot,
                             std::uint64_t slotAddress) {
    PlatformEntry entry;
    entry.platform.id = loadField<std::uint64_t>(slot, 0);
    entry.platform.stationId = loadField<std::uint64_t>(slot, track_slot::kStationId);
    entry.linkA = loadField<std::uint64_t>(slot, track_slot::kLinkA);
    entry.linkB = loadField<std::uint64_t>(slot, track_slot::kLinkB);
    const PlatformNaming naming = platformNaming(slot);
    entry.numbered = naming == PlatformNaming::Numbered;

    bool candidate = false;
    if (naming == PlatformNaming::OwnName) {
        std::string name;
        candidate = readGameString(read, context, platformNameOf(slot), kConfirmedNameRule, name);
        if (candidate) {
            copyPlatformName(name, entry.platform);
        }
    } else if (entry.numbered) {
        entry.platformIndex = platformIndexOf(slot);
        // The direction is read for every numbered slot, even one whose index is out of range, so
        // the plan includes it unconditionally.
        const PolylineDirection direction =
            readPolylineDirection(read, context, polylineBeginOf(slot), polylineEndOf(slot));
        entry.directionKnown = direction.known;
        entry.dx = direction.dx;
        entry.dy = direction.dy;
        candidate = acceptablePlatformIndex(entry.platformIndex);
    }
    if (candidate && slotStillMatches(read, context, slot, slotAddress)) {
        entry.platform.flags = SdkPlatformFlag_NameValid;
    }
    return entry;
}

// The reads platformOfSlot makes for a slot when the checks of what it reads hold, in its order.
void planPlatformReads(std::span<const std::uint8_t> slot, std::uint64_t slotAddress,
                       ReadAhead& ahead) {
    // For own-name slots the confirmation is planned even though platformOfSlot confirms only
    // after a good string read. For numbered slots it is planned only for an acceptable index,
    // which the slot alone decides.
    switch (platformNaming(slot)) {
        case PlatformNaming::OwnName:
            planGameStringReads(platformNameOf(slot), kConfirmedNameRule, ahead);
            planSlotConfirmation(slotAddress, ahead);
            break;
        case PlatformNaming::Numbered:
            planPolylineDirectionReads(polylineBeginOf(slot), polylineEndOf(slot), ahead);
            if (acceptablePlatformIndex(platformIndexOf(slot))) {
                planSlotConfirmation(slotAddress, ahead);
            }
            break;
        case PlatformNaming::None:
            break;
    }
    // Exactly one endItem per added slot, so the index that finish passes to serve matches slot i.
    ahead.endItem();
}

// Platforms of the track table in batches, each batch's reads made ahead together; the slot
// table's copy lasts only during the call, so the slots wait as copies.
class PlatformsAhead {
public:
    PlatformsAhead(const GameReader& reader, std::vector<PlatformEntry>& platforms)
        : ahead_(reader), platforms_(platforms) {}

    void add(std::span<const std::uint8_t> slot, std::uint64_t slotAddress) {
        // Only the first kSlotSize bytes are kept, so slot i starts at offset i * kSlotSize in
        // slots_.
        slots_.insert(slots_.end(), slot.begin(), slot.begin() + track_slot::kSlotSize);
        addresses_.push_back(slotAddress);
        planPlatformReads(slot, slotAddress, ahead_);
        // Flushing here pushes a full batch's platforms before any later slot is added, which
        // keeps platforms in table order.
        if (ahead_.full()) {
            finish();
        }
    }

    void finish() {
        // Performs all planned reads, then rebuilds each platform through ReadAhead::read with
        // that item's served context. The clears below ready the object for the next batch.
        ahead_.readPlanned();
        const std::span<const std::uint8_t> slots(slots_);
        for (std::size_t i = 0; i < addresses_.size(); ++i) {
            platforms_.push_back(platformOfSlot(
                &ReadAhead::read, ahead_.serve(i),
                slots.subspan(i * track_slot::kSlotSize, track_slot::kSlotSize), addresses_[i]));
        }
        ahead_.clear();
        slots_.clear();
        addresses_.clear();
    }

private:
    ReadAhead ahead_;
    std::vector<PlatformEntry>& platforms_;
    std::vector<std::uint8_t> slots_;
    std::vector<std::uint64_t> addresses_;
};

}  // namespace

bool readTrackTable(const GameReader& reader, std::uint64_t headerAddress,
                    std::vector<PlatformEntry>& platforms, std::vector<TrackEntry>& tracks) {
    std::optional<PlatformsAhead> ahead;
    if (reader.readBatch != nullptr) {
        ahead.emplace(reader, platforms);
    }
    const auto handleSlot = [&](std::span<const std::uint8_t> slot, std::uint64_t slotAddress) {
        TrackEntry track;
        track.id = loadField<std::uint64_t>(slot, 0);
        track.stationId = loadField<std::uint64_t>(slot, track_slot::kStationId);
        track.speed = loadField<float>(slot, track_slot::kSpeed);
        track.limitOverride = loadField<float>(slot, track_slot::kLimitOverride);
        // A station id of 0 means no station; any other value must carry the station tag or the
        // table fails.
        if (!speedsAcceptable(track.speed, track.limitOverride) ||
            (track.stationId != 0 && !hasTag(track.stationId, IdTag::Station))) {
            return false;
        }
        track.limit = effectiveLimit(track.speed, track.limitOverride);
        track.linkA = loadField<std::uint64_t>(slot, track_slot::kLinkA);
        track.linkB = loadField<std::uint64_t>(slot, track_slot::kLinkB);
        track.x = loadField<double>(slot, track_slot::kMapX);
        track.y = loadField<double>(slot, track_slot::kMapY);
        track.hasGeometry = hasGeometry(track.x, track.y);
        if (track.stationId != 0) {
            if (ahead) {
                ahead->add(slot, slotAddress);
            } else {
                platforms.push_back(platformOfSlot(reader.read, reader.context, slot, slotAddress));
            }
        }
        tracks.push_back(track);
        return true;
    };
    const auto sizeTracks = [&](std::uint64_t slots) { tracks.reserve(tracks.size() + slots); };
    // On failure this returns before the final flush, so slots still waiting in a batch never
    // become platforms.
    if (!readSlotTable(reader.read, reader.context, headerAddress, track_slot::kSlotSize,
                       IdTag::Track, handleSlot, sizeTracks)) {
        return false;
    }
    if (ahead) {
        // Turns the last, partly filled batch into platforms.
        ahead->finish();
    }
    return true;
}

}  // namespace halvorne
