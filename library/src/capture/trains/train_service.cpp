/*
 * Confirms a train's service record across two reads. The first copy is decoded, and the catalogue
 * entry is re-read to check that its id and catalogue mode still match. A second copy of the
 * runtime object must then decode to a byte-identical record. Only then are the service, detail
 * reference and clocks stored. planTrainServiceReads starts from the same confirmationEntry check
 * and expects the entry recheck, the second copy and the clock reads in that order.
 */
#include "capture/trains/train_service.h"

#include <array>
#include <cstring>
#include <vector>

#include "capture/trains/train_clock.h"
#include "capture/trains/train_state.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"

namespace halvorne {

namespace train_object = train_layout::train_object;
namespace catalogue_slot = train_layout::catalogue_slot;

namespace {

// Part index whose presence byte guards the detail reference fields.
constexpr std::size_t kDetailPart = 9;

// The catalogue entry the service is confirmed against, when the first copy decodes at all:
// the confirmation and its plan both start here.
std::optional<std::uint64_t> confirmationEntry(const TrainCaptureWork& work, const RawTrain& train,
                                               std::span<const std::uint8_t> firstCopy,
                                               SdkTrainService& decoded) {
    // Decoding comes before the address lookup, so a copy that does not decode causes no reads,
    // neither made nor planned.
    if (!decodeTrainState(firstCopy.data(), firstCopy.size(), train.catalogueMode, decoded)) {
        return std::nullopt;
    }
    const auto address = work.catalogueAddresses.find(train.id);
    if (address == work.catalogueAddresses.end()) {
        return std::nullopt;
    }
    return address->second;
}

bool catalogueEntryUnchanged(const TrainCaptureWork& work, const RawTrain& train,
                             std::uint64_t entryAddress) {
    std::array<std::uint8_t, catalogue_slot::kRecheckSize> entry{};
    if (!work.read(work.context, entryAddress, entry.data(), entry.size())) {
        return false;
    }
    return loadField<std::uint64_t>(entry, catalogue_slot::kId) == train.id &&
           loadField<std::uint32_t>(entry, catalogue_slot::kCatalogueMode) == train.catalogueMode;
}

bool sameService(const SdkTrainService& a, const SdkTrainService& b) {
    // Compares the whole record as bytes, so every decoded field and flag must match.
    return std::memcmp(&a, &b, sizeof(SdkTrainService)) == 0;
}

// The detail reference counts only when both copies hold it unchanged and it is well formed.
void applyDetailReference(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                          SdkTrainDetail& detail) {
    // Part 9 must be present in both copies, and the whole detail block, not only the reference,
    // must be byte-equal before any of it is taken.
    if (!hasTrainPart(first, kDetailPart) || !hasTrainPart(second, kDetailPart) ||
        std::memcmp(first.data() + train_object::kDetailRef,
                    second.data() + train_object::kDetailRef,
                    train_object::kDetailBlockSize) != 0) {
        return;
    }
    auto ref = loadField<std::uint64_t>(first, train_object::kDetailRef);
    auto refValue = loadField<std::uint64_t>(first, train_object::kDetailRefValue);
    auto refIndex = loadField<std::int32_t>(first, train_object::kDetailRefIndex);
    // The reference needs the detail tag, a nonzero value and a non-negative index; otherwise the
    // detail keeps its earlier fields and RefValid stays unset.
    if (!hasTag(ref, IdTag::DetailRef) || refValue == 0 || refIndex < 0) {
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
    const std::optional<std::uint64_t> entry = confirmationEntry(work, train, firstCopy, decoded);
    // A missing entry or a changed catalogue slot leaves the train's service untouched, and the
    // object is not read a second time.
    if (!entry || !catalogueEntryUnchanged(work, train, *entry)) {
        return;
    }
    std::vector<std::uint8_t> secondCopy(train_object::kObjectSize, 0);
    SdkTrainService confirmed;
    if (!work.read(work.context, objectAddress, secondCopy.data(), secondCopy.size()) ||
        !decodeTrainState(secondCopy.data(), secondCopy.size(), train.catalogueMode, confirmed) ||
        !sameService(decoded, confirmed)) {
        return;
    }
    // The first copy's record is stored; at this point it equals the second copy's byte for byte.
    train.service = decoded;
    applyDetailReference(firstCopy, secondCopy, train.detail);
    // Clocks go last, onto the stored record, using the game clock readTrainDetails read before
    // confirmation.
    applyServiceClocks(work, rawGameClock, train.service);
}

void planTrainServiceReads(const TrainCaptureWork& work, const RawTrain& train,
                           std::span<const std::uint8_t> firstCopy, std::uint64_t objectAddress,
                           ReadAhead& ahead) {
    SdkTrainService decoded;
    const std::optional<std::uint64_t> entry = confirmationEntry(work, train, firstCopy, decoded);
    // The plan cannot see the entry's contents yet, so it expects the object copy and clock reads
    // whenever the entry address exists.
    if (!entry) {
        return;
    }
    ahead.expect(*entry, catalogue_slot::kRecheckSize);
    ahead.expect(objectAddress, train_object::kObjectSize);
    planServiceClockReads(work, ahead);
}

}  // namespace halvorne
