#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "capture/trains/train_layout.h"
#include "capture/trains/train_raw.h"
#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

// What one train capture reads through and builds up; created at its start, dropped at its
// end. The budgets run across all trains in ascending id, so one capture never holds more than
// about a million path ids or stops whatever the game claims.
struct TrainCaptureWork {
    static constexpr std::uint64_t kPathBudget = 1'048'576;
    static constexpr std::uint64_t kStopBudget = 1'048'576;

    ReadCallback read = nullptr;
    // Null when the reader has no batch form; the runtime objects are then handled one by one.
    ReadBatchCallback readBatch = nullptr;
    void* context = nullptr;
    std::uint64_t* offPlanReads = nullptr;
    GameRoot root;

    // The reads as they stand: a train's own reads may be taken from a read-ahead meanwhile.
    GameReader reader() const { return GameReader{read, readBatch, context, offPlanReads}; }

    std::unordered_map<std::uint64_t, std::uint64_t> catalogueAddresses;
    std::map<std::uint64_t, RawTrain> trains;
    std::unordered_map<std::uint64_t, std::uint32_t> trainValues;
    std::unordered_map<std::uint64_t, std::array<std::uint8_t, train_layout::line_slot::kSlotSize>>
        lineCopies;
    std::unordered_map<std::uint64_t, std::uint64_t> lineAddresses;
    std::uint64_t pathBudget = kPathBudget;
    std::uint64_t stopBudget = kStopBudget;
};

}  // namespace halvorne
