#include "snapshot/train_records.h"

#include <algorithm>

#include "capture/trains/train_codes.h"
#include "snapshot/record_storage.h"
#include "snapshot/record_text.h"

namespace halvorne {
namespace {

constexpr std::uint32_t kServiceTrack = SdkTrainServiceFlag_TrackAndStation;
constexpr std::uint32_t kServiceStop = SdkTrainServiceFlag_StopTrackAndPlace;

std::uint32_t motionFlags(const RawTrain& train) {
    std::uint32_t flags = 0;
    if (train.live) flags |= SdkTrainFlag_LiveMotion;
    if (train.speedKnown) flags |= SdkTrainFlag_SpeedAvailable;
    if (train.speedKnown && !train.live) flags |= SdkTrainFlag_SpeedDefaulted;
    return flags;
}

void completeServiceTrack(SdkTrainService& service, const CaptureWorkSets& sets) {
    if ((service.flags & kServiceTrack) == 0) {
        service.track = 0;
        return;
    }
    if (const auto station = sets.stationOfTrack(service.track)) {
        service.station = *station;
        return;
    }
    service.flags &= ~kServiceTrack;
    service.track = 0;
}

void completeServiceStop(SdkTrainService& service, const CaptureWorkSets& sets) {
    if ((service.flags & kServiceStop) == 0) return;
    const auto stopStation = sets.stationOfTrack(service.stopTrack);
    if (service.stopPlace == 0 && stopStation) service.stopPlace = *stopStation;
    const bool consistent =
        stopStation && sets.hasStation(service.stopPlace) && *stopStation == service.stopPlace;
    if (consistent) return;
    service.flags &= ~kServiceStop;
    service.stopTrack = 0;
    service.stopPlace = 0;
}

// "At a stop" and "leaving a stop" hold only when the train stands at the station of its stop.
void demoteStopState(SdkTrainService& service) {
    if (service.state != train_state::kTimedWithPositionAndPart5 &&
        service.state != train_state::kAtStopOnLine) {
        return;
    }
    const bool atItsStop = (service.flags & kServiceStop) != 0 && service.station != 0 &&
                           service.station == service.stopPlace;
    if (!atItsStop) service.state = train_state::kTimed;
}

bool pathIsDelivered(const RawTrain& train, const CaptureWorkSets& sets) {
    return train.pathValid && std::all_of(train.path.begin(), train.path.end(),
                                          [&](std::uint64_t id) { return sets.hasTrack(id); });
}

}  // namespace

SdkTrain makeTrainRecord(const RawTrain& train) {
    SdkTrain record{};
    record.id = train.id;
    copyRecordText(record.name, train.name);
    record.flags = motionFlags(train);
    record.speed = train.speedKnown ? train.speed : 0.0;
    if (train.positioned) {
        record.flags |= SdkTrainFlag_Positioned;
        record.track = train.track;
        record.fraction = train.fraction;
        record.direction = train.direction;
    }
    return record;
}

SdkTrainService completeService(const RawTrain& train, const CaptureWorkSets& sets) {
    SdkTrainService service = train.service;
    service.train = train.id;
    completeServiceTrack(service, sets);
    completeServiceStop(service, sets);
    demoteStopState(service);
    return service;
}

std::optional<std::vector<SdkLineStop>> consistentLineStops(const RawTrain& train,
                                                            const CaptureWorkSets& sets) {
    std::vector<SdkLineStop> stops = train.stops;
    for (SdkLineStop& stop : stops) {
        const auto station = sets.stationOfTrack(stop.track);
        if (!station) return std::nullopt;
        if (stop.place == 0) stop.place = *station;
        if (stop.place != 0 && !sets.hasStation(stop.place)) return std::nullopt;
        if (stop.place != *station) return std::nullopt;
    }
    return stops;
}

bool buildTrainRecords(const std::vector<RawTrain>& rawTrains, const CaptureWorkSets& sets,
                       CapturedSnapshot& snapshot) {
    reserveRecords(snapshot.trains, rawTrains.size());
    reserveRecords(snapshot.trainServices, rawTrains.size());
    reserveRecords(snapshot.trainDetails, rawTrains.size());
    for (const RawTrain& train : rawTrains) {
        if (train.positioned && !sets.hasTrack(train.track)) return false;
        snapshot.trains.push_back(makeTrainRecord(train));
        snapshot.trainServices.push_back(completeService(train, sets));
        snapshot.trainDetails.push_back(train.detail);
        if (train.stopsValid) {
            if (auto stops = consistentLineStops(train, sets))
                snapshot.lineStops.emplace(train.id, std::move(*stops));
        }
        if (pathIsDelivered(train, sets)) snapshot.paths.emplace(train.id, train.path);
    }
    return true;
}

}  // namespace halvorne
