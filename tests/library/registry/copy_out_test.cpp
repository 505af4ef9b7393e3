/*
 * Tests the snapshot copy exports against snapshots registered directly with registerSnapshot.
 * Each CopyKind wraps one export as a call on void* plus a fill that puts n patterned records into
 * the matching CapturedSnapshot member. allKinds lists all fourteen, and snapshotWithEveryKind
 * gives each kind its own count and seed, so an export reading the wrong list shows a wrong count
 * or wrong bytes. The fixture releases every handle it added in TearDown. Cases cover counting,
 * exact copies, too-small buffers, empty lists, argument-before-handle order, released handles,
 * span kinds not captured, absent versus empty per-train lists, the info header, and the
 * sixteen-snapshot limit.
 */
#include "HalvorneSDK.h"
#include "registry_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace halvorne::test {
namespace {

using Bytes = std::vector<uint8_t>;
using CopyCall = std::function<SdkStatus(SnapshotHandle, void*, uint32_t, uint32_t*)>;

// The per-train fill also fills trainWithRecords - 1 and gives trainWithEmptyLists an empty list;
// trainNotInSnapshot is never filled.
constexpr uint64_t trainWithRecords = 0x0005000000000042ull;
constexpr uint64_t trainWithEmptyLists = 0x0005000000000043ull;
constexpr uint64_t trainNotInSnapshot = 0x0005000000000044ull;

// Bytes that differ from record to record and from kind to kind.
Bytes pattern(uint8_t seed, std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        // Byte i is seed + 13i + i/251, cut to 8 bits; seed 1 gives 1, 14, 27. The i/251 term
        // shifts the bytes so the run is not one 256-byte cycle repeated; at i = 256 it gives seed
        // + 1 rather than seed.
        bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 251);
    }
    return bytes;
}

// n Records whose raw bytes are exactly pattern(seed, n * sizeof(Record)), copied in with memcpy,
// so Record must be trivially copyable.
template <typename Record>
std::vector<Record> records(uint8_t seed, std::size_t n) {
    std::vector<Record> list(n);
    const Bytes bytes = pattern(seed, n * sizeof(Record));
    std::memcpy(list.data(), bytes.data(), bytes.size());
    return list;
}

// One copy export, its record size, and how to put n patterned records of its kind into a
// snapshot (the records' bytes are pattern(seed, n * recordSize)).
struct CopyKind {
    const char* name;
    std::size_t recordSize;
    uint8_t seed;
    CopyCall copy;
    std::function<void(CapturedSnapshot&, uint8_t seed, std::size_t n)> fill;
};

// Wraps a plain copy export so it takes void*, and fills the vector member of CapturedSnapshot
// that export reads.
template <typename Record>
CopyKind plainKind(const char* name,
                   SdkStatus (*copy)(SnapshotHandle, Record*, uint32_t, uint32_t*),
                   std::vector<Record> CapturedSnapshot::*member, uint8_t seed) {
    return {name, sizeof(Record), seed,
            [copy](SnapshotHandle s, void* dst, uint32_t capacity, uint32_t* count) {
                return copy(s, static_cast<Record*>(dst), capacity, count);
            },
            [member](CapturedSnapshot& snapshot, uint8_t seed, std::size_t n) {
                snapshot.*member = records<Record>(seed, n);
            }};
}

// The wrapped call always asks for trainWithRecords. The fill gives the train just below it a
// longer list with another seed, so copying the wrong train shows.
template <typename Record>
CopyKind perTrainKind(const char* name,
                      SdkStatus (*copy)(SnapshotHandle, uint64_t, Record*, uint32_t, uint32_t*),
                      std::map<uint64_t, std::vector<Record>> CapturedSnapshot::*member,
                      uint8_t seed) {
    return {name, sizeof(Record), seed,
            [copy](SnapshotHandle s, void* dst, uint32_t capacity, uint32_t* count) {
                return copy(s, trainWithRecords, static_cast<Record*>(dst), capacity, count);
            },
            [member](CapturedSnapshot& snapshot, uint8_t seed, std::size_t n) {
                // A neighbouring train's longer list must not be the one copied.
                (snapshot.*member)[trainWithRecords - 1] = records<Record>(seed + 1, n + 1);
                (snapshot.*member)[trainWithRecords] = records<Record>(seed, n);
                (snapshot.*member)[trainWithEmptyLists] = {};
            }};
}

// Seeds 1 to 14 are all different, so no two kinds share bytes.
std::vector<CopyKind> allKinds() {
    using S = CapturedSnapshot;
    return {
        plainKind("Trains", QuarroInternal_CopyTrains, &S::trains, 1),
        plainKind("TrainServices", QuarroInternal_CopyTrainServices, &S::trainServices, 2),
        plainKind("TrainDetails", QuarroInternal_CopyTrainDetails, &S::trainDetails, 3),
        plainKind("Tracks", QuarroInternal_CopyTracks, &S::tracks, 4),
        plainKind("Platforms", QuarroInternal_CopyPlatforms, &S::platforms, 5),
        plainKind("Stations", QuarroInternal_CopyStations, &S::stations, 6),
        plainKind("Signals", QuarroInternal_CopySignals, &S::signals, 7),
        plainKind("SignalStates", QuarroInternal_CopySignalStates, &S::signalStates, 8),
        plainKind("SignalTextures", QuarroInternal_CopySignalTextures, &S::signalTextures, 9),
        plainKind("TrackNodes", QuarroInternal_CopyTrackNodes, &S::trackNodes, 10),
        plainKind("TrackReservations", QuarroInternal_CopyTrackReservations, &S::reservations, 11),
        plainKind("TrackOccupations", QuarroInternal_CopyTrackOccupations, &S::occupations, 12),
        perTrainKind("TrainLineStops", QuarroInternal_CopyTrainLineStops, &S::lineStops, 13),
        perTrainKind("TrainPathTracks", QuarroInternal_CopyTrainPathTracks, &S::paths, 14),
    };
}

// Every kind holds a different number of records (the k-th kind countOfFirst + k), so an
// export that reads another kind's list shows a wrong count or wrong bytes.
CapturedSnapshot snapshotWithEveryKind(const std::vector<CopyKind>& kinds,
                                       std::size_t countOfFirst) {
    // The k-th kind gets countOfFirst + k records; with countOfFirst 3, Trains has 3 and
    // TrainPathTracks, the fourteenth, has 16.
    CapturedSnapshot snapshot;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        kinds[k].fill(snapshot, kinds[k].seed, countOfFirst + k);
    }
    // Both span kinds are marked captured; without the flag they report DataUnavailable, as
    // SpanKindsThatWereNotCapturedAreUnavailable shows.
    snapshot.reservationsCaptured = true;
    snapshot.occupationsCaptured = true;
    return snapshot;
}

class CopyOut : public ::testing::Test {
protected:
    // Releases only handles that came through add; tests that register on their own release those
    // themselves.
    void TearDown() override {
        for (SnapshotHandle handle : handles_) {
            QuarroInternal_ReleaseSnapshot(handle);
        }
    }
    // registerSnapshot gives 0 when it refuses, so a refusal fails the test here, and the handle
    // is still kept for TearDown.
    SnapshotHandle add(CapturedSnapshot snapshot) {
        const SnapshotHandle handle = registerSnapshot(std::move(snapshot));
        EXPECT_NE(handle, 0u);
        handles_.push_back(handle);
        return handle;
    }

    const std::vector<CopyKind> kinds = allKinds();

private:
    std::vector<SnapshotHandle> handles_;
};

TEST_F(CopyOut, EveryKindCountsAndCopiesItsOwnRecords) {
    constexpr std::size_t countOfFirst = 3;
    const SnapshotHandle snapshot = add(snapshotWithEveryKind(kinds, countOfFirst));
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const CopyKind& kind = kinds[k];
        SCOPED_TRACE(kind.name);
        const std::size_t n = countOfFirst + k;
        const Bytes expected = pattern(kind.seed, n * kind.recordSize);

        uint32_t count = 12345;
        // A null buffer with capacity 0 is a count query: it succeeds and reports n.
        ASSERT_EQ(kind.copy(snapshot, nullptr, 0, &count), SdkStatus_Ok) << "count query";
        EXPECT_EQ(count, n);

        // Room for two more records than needed: exactly n are written, nothing after them.
        const std::size_t capacity = n + 2;
        // Filled with 0xEE so any byte written past the n records stands out.
        Bytes buffer(capacity * kind.recordSize, 0xEE);
        count = 0;
        ASSERT_EQ(kind.copy(snapshot, buffer.data(), static_cast<uint32_t>(capacity), &count),
                  SdkStatus_Ok);
        EXPECT_EQ(count, n);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()))
            << "records as stored";
        EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(expected.size()),
                                buffer.end(), [](uint8_t b) { return b == 0xEE; }))
            << "nothing written beyond the records";

        // Exact capacity gives the same bytes again: copying computes nothing.
        Bytes exact(n * kind.recordSize);
        ASSERT_EQ(kind.copy(snapshot, exact.data(), static_cast<uint32_t>(n), &count),
                  SdkStatus_Ok);
        EXPECT_EQ(exact, expected);
    }
}

TEST_F(CopyOut, ACapacityBelowTheCountLeavesTheBufferUntouched) {
    constexpr std::size_t countOfFirst = 3;
    const SnapshotHandle snapshot = add(snapshotWithEveryKind(kinds, countOfFirst));
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const CopyKind& kind = kinds[k];
        const std::size_t n = countOfFirst + k;
        // n is at least 3, so n - 1 is a non-zero capacity that is still one record short.
        for (std::size_t capacity : {std::size_t{0}, n - 1}) {
            SCOPED_TRACE(std::string(kind.name) + " capacity " + std::to_string(capacity));
            Bytes buffer(n * kind.recordSize, 0xEE);
            uint32_t count = 0;
            EXPECT_EQ(kind.copy(snapshot, buffer.data(), static_cast<uint32_t>(capacity), &count),
                      SdkStatus_BufferTooSmall);
            // Even on BufferTooSmall the count is set to n.
            EXPECT_EQ(count, n) << "the caller learns the size it needs";
            EXPECT_EQ(buffer, Bytes(buffer.size(), 0xEE));
        }
    }
}

TEST_F(CopyOut, AnEmptyKindCopiesNothingIntoAnyBuffer) {
    CapturedSnapshot empty;
    empty.reservationsCaptured = true;
    empty.occupationsCaptured = true;
    // Both per-train lists exist for trainWithRecords but are empty, so they report Ok with 0
    // rather than DataUnavailable.
    empty.lineStops[trainWithRecords] = {};
    empty.paths[trainWithRecords] = {};
    const SnapshotHandle snapshot = add(std::move(empty));
    for (const CopyKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Bytes buffer(kind.recordSize, 0xEE);
        uint32_t count = 99;
        // Capacity 0 with a real buffer is allowed when nothing is to be copied, and the buffer
        // stays untouched.
        EXPECT_EQ(kind.copy(snapshot, buffer.data(), 0, &count), SdkStatus_Ok);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(kind.copy(snapshot, nullptr, 0, &count), SdkStatus_Ok);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(buffer, Bytes(kind.recordSize, 0xEE));
    }
}

TEST_F(CopyOut, ArgumentsAreCheckedBeforeTheHandle) {
    const SnapshotHandle snapshot = add(snapshotWithEveryKind(kinds, 1));
    for (const CopyKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // A null count is refused first, even with an unknown handle.
        EXPECT_EQ(kind.copy(0xDEADull, nullptr, 0, nullptr), SdkStatus_InvalidArgument)
            << "count NULL first";
        EXPECT_EQ(kind.copy(snapshot, nullptr, 0, nullptr), SdkStatus_InvalidArgument);
        uint32_t count = 99;
        // A non-zero capacity with a null buffer is refused, and the count is still set to zero.
        EXPECT_EQ(kind.copy(snapshot, nullptr, 5, &count), SdkStatus_InvalidArgument)
            << "capacity without buffer";
        EXPECT_EQ(count, 0u);
        count = 99;
        EXPECT_EQ(kind.copy(0xDEADull, nullptr, 0, &count), SdkStatus_InvalidHandle);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(CopyOut, AReleasedSnapshotIsUnknownToEveryCopy) {
    // Registered without add, so TearDown does not release it a second time.
    const SnapshotHandle snapshot = registerSnapshot(snapshotWithEveryKind(kinds, 2));
    ASSERT_NE(snapshot, 0u);
    SdkSnapshotInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(QuarroInternal_GetSnapshotInfo(snapshot, &info), SdkStatus_Ok);
    ASSERT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_Ok);
    // A second release of the same handle reports InvalidHandle.
    EXPECT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_InvalidHandle);
    info.size = sizeof info;
    EXPECT_EQ(QuarroInternal_GetSnapshotInfo(snapshot, &info), SdkStatus_InvalidHandle);
    for (const CopyKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        uint32_t count = 99;
        EXPECT_EQ(kind.copy(snapshot, nullptr, 0, &count), SdkStatus_InvalidHandle);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(CopyOut, SpanKindsThatWereNotCapturedAreUnavailable) {
    CapturedSnapshot snapshot;
    // Records are present but reservationsCaptured is false, so the export reports DataUnavailable
    // and count 0 with or without a buffer.
    snapshot.reservations = records<SdkTrackSpan>(1, 4);  // left over, yet not captured
    snapshot.occupations = records<SdkTrackSpan>(2, 3);
    snapshot.occupationsCaptured = true;
    const SnapshotHandle handle = add(std::move(snapshot));

    uint32_t count = 99;
    EXPECT_EQ(QuarroInternal_CopyTrackReservations(handle, nullptr, 0, &count),
              SdkStatus_DataUnavailable);
    EXPECT_EQ(count, 0u);
    std::vector<SdkTrackSpan> spans(4);
    EXPECT_EQ(QuarroInternal_CopyTrackReservations(handle, spans.data(), 4, &count),
              SdkStatus_DataUnavailable);
    EXPECT_EQ(count, 0u);
    // Occupations are flagged captured, so their three records are counted.
    EXPECT_EQ(QuarroInternal_CopyTrackOccupations(handle, nullptr, 0, &count), SdkStatus_Ok);
    EXPECT_EQ(count, 3u);
}

TEST_F(CopyOut, PerTrainListsTellAnAbsentTrainFromAnEmptyList) {
    const SnapshotHandle snapshot = add(snapshotWithEveryKind(kinds, 2));
    struct Case {
        const char* name;
        SdkStatus (*count)(SnapshotHandle, uint64_t, uint32_t*);
    };
    const Case cases[] = {
        {"TrainLineStops",
         [](SnapshotHandle s, uint64_t train, uint32_t* n) {
             return QuarroInternal_CopyTrainLineStops(s, train, nullptr, 0, n);
         }},
        {"TrainPathTracks",
         [](SnapshotHandle s, uint64_t train, uint32_t* n) {
             return QuarroInternal_CopyTrainPathTracks(s, train, nullptr, 0, n);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t count = 99;
        // A train with no entry in the map is DataUnavailable, while a train with an empty list is
        // Ok with count 0.
        EXPECT_EQ(c.count(snapshot, trainNotInSnapshot, &count), SdkStatus_DataUnavailable);
        EXPECT_EQ(count, 0u);
        count = 99;
        EXPECT_EQ(c.count(snapshot, trainWithEmptyLists, &count), SdkStatus_Ok);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(CopyOut, SnapshotInfoIsTheStoredHeader) {
    CapturedSnapshot snapshot;
    const Bytes header = pattern(42, sizeof(SdkSnapshotInfo));
    // The whole info record is patterned so every field is compared, with only size set to what
    // the call demands.
    std::memcpy(&snapshot.info, header.data(), header.size());
    snapshot.info.size = sizeof(SdkSnapshotInfo);
    const SdkSnapshotInfo stored = snapshot.info;
    const SnapshotHandle handle = add(std::move(snapshot));

    SdkSnapshotInfo info;
    // Filled with 0xEE so any field the call did not write would differ from stored.
    std::memset(&info, 0xEE, sizeof info);
    info.size = sizeof info;
    ASSERT_EQ(QuarroInternal_GetSnapshotInfo(handle, &info), SdkStatus_Ok);
    EXPECT_EQ(std::memcmp(&info, &stored, sizeof info), 0);
}

TEST_F(CopyOut, TheSeventeenthSnapshotFindsNoRoomUntilOneIsReleased) {
    std::vector<SnapshotHandle> held;
    SnapshotHandle handle = 0;
    // Registers until the registry gives 0; the ASSERT_LE stops the loop if no limit is ever
    // reached.
    while ((handle = registerSnapshot(CapturedSnapshot{})) != 0) {
        held.push_back(handle);
        ASSERT_LE(held.size(), 16u);
    }
    EXPECT_EQ(held.size(), 16u);
    // Releasing one held snapshot makes registration work again.
    ASSERT_EQ(QuarroInternal_ReleaseSnapshot(held.back()), SdkStatus_Ok);
    held.pop_back();
    handle = registerSnapshot(CapturedSnapshot{});
    EXPECT_NE(handle, 0u) << "releasing made room";
    held.push_back(handle);
    // These handles were never passed to add, so they are released here rather than in TearDown.
    for (SnapshotHandle h : held) {
        EXPECT_EQ(QuarroInternal_ReleaseSnapshot(h), SdkStatus_Ok);
    }
}

}  // namespace
}  // namespace halvorne::test
