#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "HalvorneSDK.h"
#include "registry/session_registry.h"

namespace halvorne {

// The count-then-copy protocol shared by every copy export. records picks the list of one
// kind out of a snapshot, or answers nullptr when the snapshot holds none of that kind (which
// is SdkStatus_DataUnavailable). Nothing is computed here: the records were built at capture.
template <typename Record, typename PickRecords>
SdkStatus copyOut(std::uint64_t snapshot, Record* dst, std::uint32_t capacity, std::uint32_t* count,
                  PickRecords records) noexcept {
    if (count == nullptr) {
        return SdkStatus_InvalidArgument;
    }
    *count = 0;
    if (capacity != 0 && dst == nullptr) {
        return SdkStatus_InvalidArgument;
    }
    SessionRegistry& reg = SessionRegistry::instance();
    std::lock_guard<platform::ExclusiveLock> guard(reg.lock());
    const CapturedSnapshot* captured = reg.findSnapshot(snapshot);
    if (captured == nullptr) {
        return SdkStatus_InvalidHandle;
    }
    const std::vector<Record>* list = records(*captured);
    if (list == nullptr) {
        return SdkStatus_DataUnavailable;
    }
    *count = static_cast<std::uint32_t>(list->size());
    if (dst == nullptr && capacity == 0) {
        return SdkStatus_Ok;
    }
    if (capacity < list->size()) {
        return SdkStatus_BufferTooSmall;
    }
    if (!list->empty()) {
        std::memcpy(dst, list->data(), list->size() * sizeof(Record));
    }
    return SdkStatus_Ok;
}

}  // namespace halvorne
