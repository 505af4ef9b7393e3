#include "capture/trains/train_lines.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "reading/game_string.h"
#include "capture/trains/train_codes.h"
#include "capture/trains/train_read_ahead.h"
#include "capture/trains/train_stops.h"
#include "reading/game_bytes.h"
#include "reading/slot_table.h"

namespace halvorne {

namespace line_slot = train_layout::line_slot;
namespace stop_entry = train_layout::stop_entry;

namespace {

constexpr std::uint32_t kLargestLineKind = 2;
constexpr std::uint32_t kStoppingLineKind = 1;
constexpr std::uint32_t kPartsBeforeStop = (1u << 1) | (1u << 5);
constexpr std::uint32_t kMotionPartBit = 1u << 2;

bool keepLineCopy(TrainCaptureWork& work, std::span<const std::uint8_t> slot,
                  std::uint64_t slotAddress) {
    auto id = loadField<std::uint64_t>(slot, line_slot::kId);
    auto [copy, added] = work.lineCopies.try_emplace(id);
    if (added) {
        std::copy_n(slot.begin(), line_slot::kSlotSize, copy->second.begin());
        work.lineAddresses.emplace(id, slotAddress);
    }
    return true;
}

void setLineName(SdkTrainService& service, const std::string& name) {
    std::memset(service.lineName, 0, sizeof service.lineName);
    std::memcpy(service.lineName, name.data(), name.size());
}

void dropLineData(SdkTrainService& service) {
    service.flags &= ~static_cast<std::uint32_t>(SdkTrainServiceFlag_LineResolved);
    service.lineKind = -1;
    setLineName(service, std::string());
}

// A train at a valid stop of a line of kind 1 with parts 1 and 5 and without live motion is in
// state 4, unless its catalogue entry already fixed its state.
void applyStopState(SdkTrainService& service, std::uint32_t kind) {
    if (kind == kStoppingLineKind &&
        (service.presenceBits & kPartsBeforeStop) == kPartsBeforeStop &&
        !(service.presenceBits & kMotionPartBit) &&
        service.state != train_state::kFixedByCatalogue) {
        service.state = train_state::kAtStopOnLine;
    }
}

// What reading a train's current stop out of its line came to. When the entry or the line
// changed while it was read, the line data of the train is no longer trusted.
enum class StopOutcome { Taken, Missing, LineChanged };

StopOutcome readCurrentStop(const TrainCaptureWork& work, SdkTrainService& service,
                            std::uint64_t lineAddress, std::span<const std::uint8_t> lineCopy,
                            const StopArray& stops) {
    const StopArray current{.begin = stops.begin + static_cast<std::uint64_t>(service.stopIndex) *
                                                       stop_entry::kEntrySize,
                            .count = 1};
    std::vector<std::uint8_t> entry;
    if (!readStopEntriesTwice(work, current, entry) ||
        !lineUnchanged(work, lineAddress, lineCopy)) {
        return StopOutcome::LineChanged;
    }
    std::optional<SdkLineStop> place = stopEntryPlace(entry);
    if (!place) {
        return StopOutcome::Missing;
    }
    service.stopTrack = place->track;
    service.stopPlace = place->place;
    service.flags |= SdkTrainServiceFlag_StopTrackAndPlace;
    return StopOutcome::Taken;
}

void resolveTrainLine(TrainCaptureWork& work, RawTrain& train) {
    SdkTrainService& service = train.service;
    auto found = work.lineCopies.find(service.lineRef);
    if (found == work.lineCopies.end()) {
        return;
    }
    std::span<const std::uint8_t> lineCopy(found->second);
    const std::uint64_t lineAddress = work.lineAddresses.at(service.lineRef);
    auto kind = loadField<std::uint32_t>(lineCopy, line_slot::kKind);
    if (kind > kLargestLineKind) {
        return;
    }
    service.lineKind = static_cast<std::int32_t>(kind);
    service.flags |= SdkTrainServiceFlag_LineResolved;
    std::string name;
    if (readGameString(work.read, work.context, lineCopy.subspan(line_slot::kName, kGameStringSize),
                       kConfirmedNameRule, name)) {
        setLineName(service, name);
    }
    if (!lineUnchanged(work, lineAddress, lineCopy)) {
        dropLineData(service);
        return;
    }
    std::optional<StopArray> stops = lineStopArray(lineCopy);
    if (!stops || static_cast<std::uint64_t>(service.stopIndex) >= stops->count) {
        return;
    }
    switch (readCurrentStop(work, service, lineAddress, lineCopy, *stops)) {
        case StopOutcome::LineChanged:
            dropLineData(service);
            return;
        case StopOutcome::Missing:
            return;
        case StopOutcome::Taken:
            break;
    }
    readTrainStopList(work, train, lineAddress, lineCopy, *stops);
    applyStopState(service, kind);
}

// Plans, for ReadAhead, the reads resolveTrainLine makes when every check holds, in its order
// (a line name kept on the heap is not planned: its reads, and the train's after it, are made
// as they come). `stopBudget` is spent as the resolution would spend it.
void planTrainLineReads(const TrainCaptureWork& work, const RawTrain& train, ReadAhead& ahead,
                        std::uint64_t& stopBudget) {
    const SdkTrainService& service = train.service;
    const auto found = work.lineCopies.find(service.lineRef);
    if (found != work.lineCopies.end() &&
        loadField<std::uint32_t>(found->second, line_slot::kKind) <= kLargestLineKind) {
        const std::uint64_t lineAddress = work.lineAddresses.at(service.lineRef);
        ahead.expect(lineAddress, line_slot::kSlotSize);
        const std::optional<StopArray> stops = lineStopArray(found->second);
        if (stops && static_cast<std::uint64_t>(service.stopIndex) < stops->count) {
            const std::uint64_t entry =
                stops->begin +
                static_cast<std::uint64_t>(service.stopIndex) * stop_entry::kEntrySize;
            ahead.expect(entry, stop_entry::kEntrySize);
            ahead.expect(entry, stop_entry::kEntrySize);
            ahead.expect(lineAddress, line_slot::kSlotSize);
            if (stops->count <= stopBudget) {
                ahead.expect(stops->begin, stops->count * stop_entry::kEntrySize);
                ahead.expect(stops->begin, stops->count * stop_entry::kEntrySize);
                ahead.expect(lineAddress, line_slot::kSlotSize);
                stopBudget -= stops->count;
            }
        }
    }
    ahead.endItem();
}

bool namesALine(const RawTrain& train) {
    return (train.service.flags & SdkTrainServiceFlag_LineRefAndStopIndex) != 0;
}

// The trains' lines resolved in batches, each batch's reads made ahead together.
void resolveTrainLinesAhead(TrainCaptureWork& work) {
    ReadAhead ahead(GameReader{work.read, work.readBatch, work.context});
    std::vector<RawTrain*> batch;
    auto resolveBatch = [&] {
        ahead.readPlanned();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            withReadsAhead(work, ahead, i, [&] {
                resolveTrainLine(work, *batch[i]);
                return true;
            });
        }
        batch.clear();
        ahead.clear();
    };
    std::uint64_t stopBudget = work.stopBudget;
    for (auto& [id, train] : work.trains) {
        if (!namesALine(train)) {
            continue;
        }
        if (batch.empty()) {
            stopBudget = work.stopBudget;
        }
        batch.push_back(&train);
        planTrainLineReads(work, train, ahead, stopBudget);
        if (ahead.full()) {
            resolveBatch();
        }
    }
    if (!batch.empty()) {
        resolveBatch();
    }
}

}  // namespace

void collectLines(TrainCaptureWork& work) {
    auto handler = [&](std::span<const std::uint8_t> slot, std::uint64_t slotAddress) {
        return keepLineCopy(work, slot, slotAddress);
    };
    if (!readSlotTable(work.read, work.context, work.root.networkTables + train_layout::kLineTable,
                       line_slot::kSlotSize, IdTag::Line, handler)) {
        work.lineCopies.clear();
        work.lineAddresses.clear();
    }
}

void resolveTrainLines(TrainCaptureWork& work) {
    if (work.lineCopies.empty()) {
        return;
    }
    if (work.readBatch != nullptr) {
        resolveTrainLinesAhead(work);
        return;
    }
    for (auto& [id, train] : work.trains) {
        if (namesALine(train)) {
            resolveTrainLine(work, train);
        }
    }
}

}  // namespace halvorne
