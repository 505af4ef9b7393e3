#include "capture/trains/train_service.h"

#include <array>
#include <cstring>
#include <vector>

#include "capture/trains/train_clock.h"
#include "capture/trains/train_state.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"

namespace halvorne {

namespace runtime = train_layout::runtime;
namespace catalogue = train_layout::catalogue;

namespace {

constexpr std::size_t kDetailPart = 9;

bool catalogueEntryUnchanged(const TrainCaptureWork& work, const RawTrain& train) {
    auto address = work.catalogueAddresses.find(train.id);
    if (address == work.catalogueAddresses.end()) {
        return false;
    }
    std::array<std::uint8_t, catalogue::kRecheckSize> entry{};
    if (!work.read(work.context, address->second, entry.data(), entry.size())) {
        return false;
    }
    return loadField<std::uint64_t>(entry, catalogue::kId) == train.id &&
           loadField<std::uint32_t>(entry, catalogue::kCatalogueMode) == train.catalogueMode;
}

bool sameService(const SdkTrainService& a, const SdkTrainService& b) {
    return std::memcmp(&a, &b, sizeof(SdkTrainService)) == 0;
}

// The detail reference counts only when both copies hold it unchanged and it is well formed.
void applyDetailReference(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                          SdkTrainDetail& detail) {
    if (!hasTrainPart(first, kDetailPart) || !hasTrainPart(second, kDetailPart) ||
        std::memcmp(first.data() + runtime::kDetailRef, second.data() + runtime::kDetailRef,
                    runtime::kDetailBlockSize) != 0) {
        return;
    }
    auto ref = loadField<std::uint64_t>(first, runtime::kDetailRef);
    auto refValue = loadField<std::uint64_t>(first, runtime::kDetailRefValue);
    auto refIndex = loadField<std::int32_t>(first, runtime::kDetailRefIndex);
    if (!hasTag(ref, GameTag::DetailRef) || refValue == 0 || refIndex < 0) {
        return;
    }
    detail.ref = ref;
    detail.refValue = refValue;
    detail.refIndex = refIndex;
    detail.flags |= SdkTrainDetailFlag_RefValid;
}

}  // namespace

void confirmTrainService(TrainCaptureWork& work, RawTrain& train,
                         std::span<const std::uint8_t> firstCopy, std::uint64_t objectAddress,
                         std::optional<std::uint64_t> rawGameClock) {
    SdkTrainService decoded;
    if (!decodeTrainState(firstCopy.data(), firstCopy.size(), train.catalogueMode, decoded) ||
        !catalogueEntryUnchanged(work, train)) {
        return;
    }
    std::vector<std::uint8_t> secondCopy(runtime::kObjectSize, 0);
    SdkTrainService confirmed;
    if (!work.read(work.context, objectAddress, secondCopy.data(), secondCopy.size()) ||
        !decodeTrainState(secondCopy.data(), secondCopy.size(), train.catalogueMode, confirmed) ||
        !sameService(decoded, confirmed)) {
        return;
    }
    train.service = decoded;
    applyDetailReference(firstCopy, secondCopy, train.detail);
    applyServiceClocks(work, rawGameClock, train.service);
}

}  // namespace halvorne
