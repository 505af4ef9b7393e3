/*
 * Reads the stop list of a train's line. lineStopArray checks a line copy's begin, end and
 * capacity pointers and derives the stop count, and currentStopEntry narrows that to one stop.
 * readTrainStopList reads all entries twice, requires both reads to be equal and the line slot
 * unchanged, then builds one SdkLineStop per entry. A stop budget in the work caps the entries
 * read across trains. planTrainStopListReads expects the same reads in the same order and spends
 * its own budget copy.
 */
#include "capture/trains/train_stops.h"

#include <vector>

#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/game_pointer.h"
#include "reading/reread.h"

namespace halvorne {

namespace line_slot = train_layout::line_slot;
namespace stop_entry = train_layout::stop_entry;

namespace {

// Caps the capacity at 16,384 entries, expressed in bytes so it can be compared with capacityEnd
// minus begin.
constexpr std::uint64_t kLargestStopCapacityBytes = 16'384 * stop_entry::kEntrySize;

// Start and end times count only when they are ordered and not negative.
void applyStopTimes(std::span<const std::uint8_t> entry, SdkLineStop& record) {
    auto first = loadField<std::int32_t>(entry, stop_entry::kFirstTime);
    auto second = loadField<std::int32_t>(entry, stop_entry::kSecondTime);
    // For example, times 10 and 25 are kept, but 25 then 10, or -1 then 5, leave timesValid at 0.
    if (first >= 0 && second >= first) {
        record.timesValid = 1;
        record.startTime = first;
        record.endTime = second;
    }
}

bool withinStopBudget(const StopArray& stops, std::uint64_t stopBudget) {
    // The budget counts entries, not bytes, and a list exactly equal to the remaining budget is
    // still allowed.
    return stops.count <= stopBudget;
}

}  // namespace

std::optional<StopArray> lineStopArray(std::span<const std::uint8_t> lineCopy) {
    auto begin = loadField<std::uint64_t>(lineCopy, line_slot::kStopsBegin);
    auto end = loadField<std::uint64_t>(lineCopy, line_slot::kStopsEnd);
    auto capacityEnd = loadField<std::uint64_t>(lineCopy, line_slot::kStopsCapacityEnd);
    // The ordering checks come first, so the differences cannot wrap. With begin B and end B + 3
    // entry sizes the count is 3, while an end that is part of an entry past a whole one fails the
    // modulo check.
    if (!isValidGamePointer(begin) || begin > end || end > capacityEnd ||
        capacityEnd - begin > kLargestStopCapacityBytes ||
        (end - begin) % stop_entry::kEntrySize != 0) {
        return std::nullopt;
    }
    return StopArray{.begin = begin, .count = (end - begin) / stop_entry::kEntrySize};
}

std::optional<SdkLineStop> stopEntryPlace(std::span<const std::uint8_t> entry) {
    auto track = loadField<std::uint64_t>(entry, stop_entry::kTrack);
    auto place = loadField<std::uint64_t>(entry, stop_entry::kPlace);
    // The track must carry the track tag; the place may be 0 for a stop without a station and must
    // otherwise carry the station tag.
    if (!hasTag(track, IdTag::Track) || (place != 0 && !hasTag(place, IdTag::Station))) {
        return std::nullopt;
    }
    SdkLineStop record{};
    record.track = track;
    record.place = place;
    return record;
}

std::optional<StopArray> currentStopEntry(const StopArray& stops, std::int32_t stopIndex) {
    // A negative index cast to unsigned becomes huge and fails the same check; with 5 stops, index
    // -1 returns nothing and index 4 returns the fifth entry.
    if (static_cast<std::uint64_t>(stopIndex) >= stops.count) {
        return std::nullopt;
    }
    return StopArray{
        .begin = stops.begin + static_cast<std::uint64_t>(stopIndex) * stop_entry::kEntrySize,
        .count = 1};
}

bool readStopEntriesTwice(const TrainCaptureWork& work, const StopArray& stops,
                          std::vector<std::uint8_t>& entries) {
    entries.assign(stops.count * stop_entry::kEntrySize, 0);
    // The second read must match the first byte for byte, so entries changing while being read
    // reject the list.
    return work.read(work.context, stops.begin, entries.data(), entries.size()) &&
           rereadEquals(work.read, work.context, stops.begin, entries.data(), entries.size());
}

bool lineUnchanged(const TrainCaptureWork& work, std::uint64_t lineAddress,
                   std::span<const std::uint8_t> lineCopy) {
    // Compares the line copy against a fresh read, so a line whose stop pointers moved during the
    // entry reads is rejected.
    return rereadEquals(work.read, work.context, lineAddress, lineCopy.data(), lineCopy.size());
}

void readTrainStopList(TrainCaptureWork& work, RawTrain& train, std::uint64_t lineAddress,
                       std::span<const std::uint8_t> lineCopy, const StopArray& stops) {
    if (!withinStopBudget(stops, work.stopBudget)) {
        return;
    }
    std::vector<std::uint8_t> entries;
    // Entries are read before the line is rechecked, the same order in which
    // planTrainStopListReads expects them.
    if (!readStopEntriesTwice(work, stops, entries) ||
        !lineUnchanged(work, lineAddress, lineCopy)) {
        return;
    }
    std::vector<SdkLineStop> records;
    records.reserve(stops.count);
    std::span<const std::uint8_t> all(entries);
    for (std::uint64_t index = 0; index < stops.count; ++index) {
        auto entry = all.subspan(index * stop_entry::kEntrySize, stop_entry::kEntrySize);
        std::optional<SdkLineStop> record = stopEntryPlace(entry);
        // One malformed entry drops the whole list, leaving the budget unspent and stopsValid
        // unchanged.
        if (!record) {
            return;
        }
        // Each stop is labelled with the service's line reference and its index within the array.
        record->line = train.service.lineRef;
        record->index = static_cast<std::uint32_t>(index);
        applyStopTimes(entry, *record);
        records.push_back(*record);
    }
    train.stops = std::move(records);
    train.stopsValid = true;
    // The work's budget is spent only after success, whereas planTrainStopListReads spends its
    // copy whenever it plans the reads.
    work.stopBudget -= stops.count;
}

void planStopEntriesTwice(const StopArray& stops, ReadAhead& ahead) {
    ahead.expect(stops.begin, stops.count * stop_entry::kEntrySize);
    ahead.expect(stops.begin, stops.count * stop_entry::kEntrySize);
}

void planLineUnchanged(std::uint64_t lineAddress, ReadAhead& ahead) {
    ahead.expect(lineAddress, line_slot::kSlotSize);
}

void planTrainStopListReads(std::uint64_t lineAddress, const StopArray& stops,
                            std::uint64_t& stopBudget, ReadAhead& ahead) {
    if (!withinStopBudget(stops, stopBudget)) {
        return;
    }
    planStopEntriesTwice(stops, ahead);
    planLineUnchanged(lineAddress, ahead);
    stopBudget -= stops.count;
}

}  // namespace halvorne
