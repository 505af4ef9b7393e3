/*
 * Copies the game's line table into the capture work and resolves each train's line from those
 * copies: its kind and name, the current stop's track and place, the stop list, and the at-stop
 * state. Reads from a line are followed by lineUnchanged against the copy, and a change discards
 * the train's line data. With a batch reader, planTrainLineReads follows resolveTrainLine's reads
 * so that resolveTrainLinesAhead can fetch a batch of trains' reads together before resolving them
 * in the same order.
 */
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

namespace {

constexpr std::uint32_t kLargestLineKind = 2;
constexpr std::uint32_t kStoppingLineKind = 1;
// Bits 1 and 5 of presenceBits stand for parts 1 and 5; bit 2 stands for the motion part.
constexpr std::uint32_t kPartsBeforeStop = (1u << 1) | (1u << 5);
constexpr std::uint32_t kMotionPartBit = 1u << 2;

bool keepLineCopy(TrainCaptureWork& work, std::span<const std::uint8_t> slot,
                  std::uint64_t slotAddress) {
    auto id = loadField<std::uint64_t>(slot, line_slot::kId);
    // The first slot seen for an id is kept; a later slot with the same id adds neither a copy nor
    // an address.
    auto [copy, added] = work.lineCopies.try_emplace(id);
    if (added) {
        std::copy_n(slot.begin(), line_slot::kSlotSize, copy->second.begin());
        work.lineAddresses.emplace(id, slotAddress);
    }
    return true;
}

void setLineName(SdkTrainService& service, const std::string& name) {
    // Zeroing first clears whatever a longer earlier name left beyond the new name's bytes.
    std::memset(service.lineName, 0, sizeof service.lineName);
    std::memcpy(service.lineName, name.data(), name.size());
}

void dropLineData(SdkTrainService& service) {
    // Undoes what resolveTrainLine sets before the line is confirmed: the resolved flag, the kind
    // and the name.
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
    // An index with no entry in the array means there is no current stop, which keeps the line
    // data, unlike a changed line.
    const std::optional<StopArray> current = currentStopEntry(stops, service.stopIndex);
    if (!current) {
        return StopOutcome::Missing;
    }
    std::vector<std::uint8_t> entry;
    // The stop counts only when the entry read twice agrees and the line slot still matches its
    // copy.
    if (!readStopEntriesTwice(work, *current, entry) ||
        !lineUnchanged(work, lineAddress, lineCopy)) {
        return StopOutcome::LineChanged;
    }
    std::optional<SdkLineStop> place = stopEntryPlace(entry);
    if (!place) {
        // An entry that was read consistently but yields no place is treated as no stop, not as a
        // changed line.
        return StopOutcome::Missing;
    }
    service.stopTrack = place->track;
    service.stopPlace = place->place;
    service.flags |= SdkTrainServiceFlag_StopTrackAndPlace;
    return StopOutcome::Taken;
}

// The line a train's service names, when the capture holds it and its kind is one the train
// can take: resolution and its plan both start here.
struct TrainLine {
    std::span<const std::uint8_t> copy;
    std::uint64_t address = 0;
    std::uint32_t kind = 0;

    std::span<const std::uint8_t> name() const {
        return copy.subspan(line_slot::kName, kGameStringSize);
    }
};

std::optional<TrainLine> trainLine(const TrainCaptureWork& work, const SdkTrainService& service) {
    const auto found = work.lineCopies.find(service.lineRef);
    if (found == work.lineCopies.end()) {
        return std::nullopt;
    }
    // keepLineCopy adds an address together with every copy, and collectLines clears both
    // together, so at() finds the address.
    const TrainLine line{.copy = found->second,
                         .address = work.lineAddresses.at(service.lineRef),
                         .kind = loadField<std::uint32_t>(found->second, line_slot::kKind)};
    // Kinds above 2 are left unresolved, exactly as if the line were not found.
    if (line.kind > kLargestLineKind) {
        return std::nullopt;
    }
    return line;
}

void resolveTrainLine(TrainCaptureWork& work, RawTrain& train) {
    SdkTrainService& service = train.service;
    const std::optional<TrainLine> line = trainLine(work, service);
    if (!line) {
        return;
    }
    const std::span<const std::uint8_t> lineCopy = line->copy;
    const std::uint64_t lineAddress = line->address;
    service.lineKind = static_cast<std::int32_t>(line->kind);
    service.flags |= SdkTrainServiceFlag_LineResolved;
    std::string name;
    // An unreadable name leaves lineName untouched, but the line stays resolved.
    if (readGameString(work.read, work.context, line->name(), kConfirmedNameRule, name)) {
        setLineName(service, name);
    }
    // The name just read is trusted only if the slot still matches the copy afterwards.
    if (!lineUnchanged(work, lineAddress, lineCopy)) {
        dropLineData(service);
        return;
    }
    std::optional<StopArray> stops = lineStopArray(lineCopy);
    // Without a usable stop array, the train keeps its line kind and name but gets no stop data.
    if (!stops) {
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
    // The stop list and the at-stop state are added only after the current stop was taken.
    readTrainStopList(work, train, lineAddress, lineCopy, *stops);
    applyStopState(service, line->kind);
}

// Plans, for ReadAhead, the reads resolveTrainLine makes when the checks of what it reads
// hold, in its order. `stopBudget` is spent as the resolution would spend it.
void planTrainLineReads(const TrainCaptureWork& work, const RawTrain& train, ReadAhead& ahead,
                        std::uint64_t& stopBudget) {
    // Only conditions that can be decided from the copies are tested here; the reads themselves
    // are assumed to succeed.
    const std::optional<TrainLine> line = trainLine(work, train.service);
    if (line) {
        planGameStringReads(line->name(), kConfirmedNameRule, ahead);
        planLineUnchanged(line->address, ahead);
        const std::optional<StopArray> stops = lineStopArray(line->copy);
        const std::optional<StopArray> current =
            stops ? currentStopEntry(*stops, train.service.stopIndex) : std::nullopt;
        if (current) {
            planStopEntriesTwice(*current, ahead);
            planLineUnchanged(line->address, ahead);
            planTrainStopListReads(line->address, *stops, stopBudget, ahead);
        }
    }
    // Called even when nothing was planned, so that the items stay paired with the batch, where
    // item i belongs to batch[i].
    ahead.endItem();
}

bool namesALine(const RawTrain& train) {
    return (train.service.flags & SdkTrainServiceFlag_LineRefAndStopIndex) != 0;
}

// The trains' lines resolved in batches, each batch's reads made ahead together.
void resolveTrainLinesAhead(TrainCaptureWork& work) {
    ReadAhead ahead(work.reader());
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
            // Each batch restarts its planned budget from work.stopBudget as it stands after the
            // previous batch was resolved.
            stopBudget = work.stopBudget;
        }
        batch.push_back(&train);
        planTrainLineReads(work, train, ahead, stopBudget);
        // The train just planned belongs to the batch that is resolved at once.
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
        // Both maps are cleared on a failed table read, so no train is resolved against a partly
        // read table.
        work.lineCopies.clear();
        work.lineAddresses.clear();
    }
}

void resolveTrainLines(TrainCaptureWork& work) {
    // Without line copies no train can resolve, so not even the batch reader is set up.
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
