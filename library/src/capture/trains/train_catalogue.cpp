/*
 * Turns each train catalogue slot into a RawTrain seeded with its id, name and catalogue mode. It
 * also records the slot's address per id in the shared capture work.
 */
#include "capture/trains/train_catalogue.h"

#include "reading/game_string.h"
#include "reading/game_bytes.h"

namespace halvorne {

namespace catalogue_slot = train_layout::catalogue_slot;

namespace {

RawTrain makeCatalogueTrain(std::uint64_t id, std::string name, std::uint32_t catalogueMode) {
    RawTrain train;
    train.id = id;
    train.name = std::move(name);
    train.catalogueMode = catalogueMode;
    train.service.train = id;
    train.detail.train = id;
    train.detail.refIndex = -1;
    train.detail.catalogueMode = catalogueMode;
    return train;
}

}  // namespace

bool addCatalogueTrain(TrainCaptureWork& work, std::span<const std::uint8_t> slot,
                       std::uint64_t slotAddress) {
    std::string name;
    // An unreadable name fails the whole catalogue table read, and with it the train step.
    if (!readGameString(work.read, work.context,
                        slot.subspan(catalogue_slot::kName, kGameStringSize), kSingleReadNameRule,
                        name)) {
        return false;
    }
    auto id = loadField<std::uint64_t>(slot, catalogue_slot::kId);
    // try_emplace and the contains check keep the first slot seen for an id, so a later duplicate
    // changes neither the address nor the train.
    work.catalogueAddresses.try_emplace(id, slotAddress);
    if (!work.trains.contains(id)) {
        work.trains.emplace(
            id, makeCatalogueTrain(id, std::move(name),
                                   loadField<std::uint32_t>(slot, catalogue_slot::kCatalogueMode)));
    }
    return true;
}

}  // namespace halvorne
