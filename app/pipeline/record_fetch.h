#pragma once

#include "pipeline/id_table.h"
#include "platform/large_buffer.h"
#include "pipeline/record_spares.h"
#include "pipeline/sdk_error.h"

#include <HalvorneSDK.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarro {

template <typename Record>
using SnapshotCopy = SdkStatus (*)(SnapshotHandle, Record*, std::uint32_t, std::uint32_t*);

template <typename Record>
using TrainCopy = SdkStatus (*)(SnapshotHandle, std::uint64_t, Record*, std::uint32_t,
                                std::uint32_t*);

// How long the storage of fetched records serves. Storage that later captures fill again (a
// record table's) is backed by large pages when it is first filled; storage of one capture is
// not: in the heap the advice would outlive it, and the system may then back the heap's later
// small allocations around it with whole large pages.
enum class StorageUse { OneCapture, EveryCapture };

// Count query, then one copy into zero-filled storage of exactly that count (in `storage`
// when it has room). An absent result means the library reported the kind unavailable
// (status 8 on the count query); every other failure, and any failure of the copy itself,
// throws.
template <typename Record, typename Copy>
std::optional<std::vector<Record>> fetchCounted(Copy copy, const char* call,
                                                std::vector<Record> storage = {},
                                                StorageUse use = StorageUse::OneCapture) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::uint32_t count = 0;
    const SdkStatus status = copy(nullptr, 0, &count);
    if (status == SdkStatus_DataUnavailable) return std::nullopt;
    checkStatus(status, call);
    std::vector<Record> records = std::move(storage);
    // Records left by an earlier capture are zeroed again; the ones the resize adds come
    // zeroed already, and on a session's first captures that is nearly all of them.
    const std::size_t leftOver = std::min<std::size_t>(records.size(), count);
    if (records.capacity() < count) {
        records.reserve(count);
        if (use == StorageUse::EveryCapture)
            adviseLargeBuffer(records.data(), count * sizeof(Record));
    }
    records.resize(count);
    if (count != 0) {
        std::memset(static_cast<void*>(records.data()), 0, leftOver * sizeof(Record));
        checkStatus(copy(records.data(), count, &count), call);
    }
    return records;
}

template <typename Record>
std::optional<std::vector<Record>> fetchRecords(SnapshotCopy<Record> copy, SnapshotHandle snapshot,
                                                const char* call, std::vector<Record> storage = {},
                                                StorageUse use = StorageUse::OneCapture) {
    return fetchCounted<Record>(
        [&](Record* dst, std::uint32_t capacity, std::uint32_t* count) {
            return copy(snapshot, dst, capacity, count);
        },
        call, std::move(storage), use);
}

template <typename Record>
std::optional<std::vector<Record>> fetchRecords(TrainCopy<Record> copy, SnapshotHandle snapshot,
                                                std::uint64_t train, const char* call) {
    return fetchCounted<Record>(
        [&](Record* dst, std::uint32_t capacity, std::uint32_t* count) {
            return copy(snapshot, train, dst, capacity, count);
        },
        call);
}

// A kind the snapshot cannot do without: unavailable is an error like any other. The table
// reuses the storage and the index a released snapshot left, when `spares` has them.
template <typename Record>
IdTable<Record> buildIdTable(SnapshotCopy<Record> copy, SnapshotHandle snapshot, const char* call,
                             RecordSpares* spares) {
    IdTable<Record> table = spares ? spares->take<Record>() : IdTable<Record>{};
    std::optional<std::vector<Record>> records =
        fetchRecords(copy, snapshot, call, std::move(table.records),
                     spares ? StorageUse::EveryCapture : StorageUse::OneCapture);
    if (!records) checkStatus(SdkStatus_DataUnavailable, call);
    table.records = std::move(*records);
    reindex(table);
    return table;
}

}  // namespace quarro
