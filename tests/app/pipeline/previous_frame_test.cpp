// A session's conversion shares the maps of its previous frame wherever their records are
// unchanged; every frame must still be exactly the one a conversion from scratch makes.

#include "pipeline/data_map_keys.h"
#include "qt_printers.h"
#include "records.h"
#include "scripted_sdk.h"

#include "pipeline/data_map_builder.h"
#include "pipeline/data_map_edits.h"
#include "pipeline/record_spares.h"
#include "pipeline/sdk_session.h"
#include "pipeline/session_carry.h"
#include "pipeline/stale_form_preparation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QVariantList>

#include <functional>
#include <typeinfo>
#include <memory>
#include <string>

namespace {

using namespace records;
using quarro::ViewRequest;
using quarro::ViewScope;
using scripted::Script;
using scripted::ScriptedSdk;

constexpr std::uint32_t processId = 4242;

// Values equal in content and in type, at every level (QVariant's own equality would take an
// unsigned 1 for an int 1).
::testing::AssertionResult sameValue(const QVariant& actual, const QVariant& expected,
                                     const std::string& where) {
    if (actual.typeId() != expected.typeId())
        return ::testing::AssertionFailure()
               << where << ": type " << actual.typeName() << " instead of " << expected.typeName();
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap();
        const QVariantMap e = expected.toMap();
        if (a.keys() != e.keys())
            return ::testing::AssertionFailure()
                   << where << ": keys " << a.keys().join(',').toStdString() << " instead of "
                   << e.keys().join(',').toStdString();
        for (auto entry = e.begin(); entry != e.end(); ++entry) {
            const auto result = sameValue(a.value(entry.key()), entry.value(),
                                          where + "." + entry.key().toStdString());
            if (!result) return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList();
        const QVariantList e = expected.toList();
        if (a.size() != e.size())
            return ::testing::AssertionFailure()
                   << where << ": " << a.size() << " entries instead of " << e.size();
        for (qsizetype i = 0; i < e.size(); ++i) {
            const auto result = sameValue(a[i], e[i], where + "[" + std::to_string(i) + "]");
            if (!result) return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (actual != expected)
        return ::testing::AssertionFailure() << where << ": " << actual.toString().toStdString()
                                             << " instead of " << expected.toString().toStdString();
    return ::testing::AssertionSuccess();
}

// The map without the two values that depend on the moment it was made.
QVariantMap timeless(QVariantMap map) {
    map.remove(quarro::key::CaptureMs);
    map.remove(quarro::key::Updated);
    return map;
}

// A frame of a session of its own, which has no earlier frame to share with.
QVariantMap freshFrame(const ViewRequest& view) {
    quarro::SdkSession session(processId);
    session.handle = 6;
    return quarro::buildDataMap(session, processId, view);
}

// Something of everything: stations with tracks, trains on and off tracks with lines, signals
// with states and textures, geometry, a path, reservations and occupations.
Script world() {
    Script script;
    script.stations = {station(stationId(1), "Nord"), station(stationId(2), "Sud"),
                       station(stationId(3))};
    for (std::uint64_t slot = 1; slot <= 6; ++slot) {
        script.tracks.push_back(
            track(trackId(slot), slot % 3 == 0 ? 0 : stationId(slot % 3), 10.0 * slot));
        script.nodes.push_back(node(trackId(slot), static_cast<double>(slot), 1.0));
    }
    script.trains = {positionedTrain(trainId(1), trackId(1), 0.25, 1, "Express"),
                     train(trainId(2), "Fret"),
                     positionedTrain(trainId(3), trackId(2), 0.5, -1, "Omnibus")};
    script.services = {service(trainId(1), SdkTrainServiceFlag_LineResolved, "Ligne A"),
                       service(trainId(3), SdkTrainServiceFlag_LineResolved, "Ligne B")};
    for (std::uint64_t slot = 1; slot <= 4; ++slot) {
        script.signals.push_back(
            signal(signalId(slot), trackId(slot), static_cast<std::uint32_t>(slot)));
        script.signalStates.push_back(
            signalState(signalId(slot), 6, static_cast<std::int32_t>(slot), "set", "s"));
        script.signalTextures.push_back(signalTexture(signalId(slot), 3, "/jeu/signal.png"));
    }
    script.paths = {{trainId(1), {trackId(1), trackId(2), trackId(3)}}};
    script.reservations =
        std::vector{span(trainId(1), trackId(2), 0.0, 1.0), span(trainId(3), trackId(3), 0.1, 0.2)};
    script.occupations =
        std::vector{span(trainId(1), trackId(1), 0.1, 0.3), span(trainId(3), trackId(2), 0.4, 0.6)};
    return script;
}

// A path that fills a texture record's whole field, ending in `last`.
std::string longestPath(char last) {
    std::string path = "/jeu/";
    path.resize(sizeof(SdkSignalTexture::texturePath) - 2, 'x');
    return path + last;
}

struct Step {
    const char* name;
    std::function<void(Script&)> change;
};

const Step steps[] = {
    {"nothing changes", [](Script&) {}},
    {"a train moves", [](Script& s) { s.trains[0].fraction = 0.75; }},
    {"a train is renamed", [](Script& s) { std::strcpy(s.trains[2].name, "Direct"); }},
    {"a line is renamed", [](Script& s) { std::strcpy(s.services[1].lineName, "Ligne C"); }},
    {"a line is no longer resolved", [](Script& s) { s.services[0].flags = 0; }},
    {"a signal changes state", [](Script& s) { s.signalStates[1].state = 9; }},
    {"a signal state becomes unavailable", [](Script& s) { s.signalStates[2].flags = 2; }},
    {"a texture file changes",
     [](Script& s) { std::strcpy(s.signalTextures[0].texturePath, "/jeu/autre.png"); }},
    {"a texture file is missing", [](Script& s) { s.signalTextures[3].flags = 1; }},
    // Changes that a digest of the inputs rather than the inputs themselves could miss: a
    // difference at the very end of the longest text a record holds, two characters that trade
    // places, two signals that trade their files.
    {"a texture file gets the longest path",
     [](Script& s) { setText(s.signalTextures[2].texturePath, longestPath('a')); }},
    {"the longest path changes in its last character only",
     [](Script& s) { setText(s.signalTextures[2].texturePath, longestPath('b')); }},
    {"two characters of a path trade places",
     [](Script& s) { std::strcpy(s.signalTextures[1].texturePath, "/jeu/sginal.png"); }},
    {"two signals trade their texture files",
     [](Script& s) {
         std::swap(s.signalTextures[0].texturePath, s.signalTextures[1].texturePath);
     }},
    {"two signals get files of paths of one length",
     [](Script& s) {
         std::strcpy(s.signalTextures[0].texturePath, "/jeu/a.png");
         std::strcpy(s.signalTextures[1].texturePath, "/jeu/b.png");
     }},
    {"a signal takes the file another signal shows",
     [](Script& s) { std::strcpy(s.signalTextures[1].texturePath, "/jeu/a.png"); }},
    {"two characters of a line's name trade places",
     [](Script& s) { std::strcpy(s.services[1].lineName, "Lgine C"); }},
    {"a signal moves to another track", [](Script& s) { s.signals[1].track = trackId(5); }},
    {"a signal is added",
     [](Script& s) { s.signals.push_back(signal(signalId(9), trackId(6), SignalKind_Balise)); }},
    {"a signal is removed", [](Script& s) { s.signals.erase(s.signals.begin()); }},
    {"a station is renamed", [](Script& s) { std::strcpy(s.stations[0].name, "Nord-Est"); }},
    {"a station is added with an id already known",
     [](Script& s) { s.stations.push_back(station(stationId(2), "Sud-Ouest")); }},
    {"a track node moves", [](Script& s) { s.nodes[3].x = 40.0; }},
    {"a track node is removed", [](Script& s) { s.nodes.pop_back(); }},
    {"an occupation moves", [](Script& s) { (*s.occupations)[1].end = 0.9; }},
    {"an occupation is added",
     [](Script& s) { s.occupations->push_back(span(trainId(1), trackId(4), 0.0, 0.1)); }},
    {"occupations are no longer captured", [](Script& s) { s.occupations.reset(); }},
    {"occupations are captured again",
     [](Script& s) { s.occupations = std::vector{span(trainId(3), trackId(1), 0, 1)}; }},
    {"a train is added",
     [](Script& s) { s.trains.push_back(positionedTrain(trainId(4), trackId(1), 0.1, 1)); }},
    {"the trains are listed in another order",
     [](Script& s) { std::swap(s.trains[0], s.trains[1]); }},
    {"every train goes", [](Script& s) { s.trains.clear(); }},
    {"nothing changes again", [](Script&) {}},
};

// Runs one session through every step and checks each of its frames.
void forEachFrameOfASession(
    const ViewRequest& view,
    const std::function<void(const QVariantMap&, const quarro::SdkSession&)>& check) {
    Script script = world();
    ScriptedSdk sdk(script);
    quarro::SdkSession session(processId);
    session.handle = 5;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(script);
        sdk.edit([&](Script& current) { current = script; });
        check(quarro::buildDataMap(session, processId, view), session);
    }
}

TEST(PreviousFrame, EveryFrameOfASessionEqualsTheFrameMadeFromScratch) {
    for (const ViewScope scope :
         {ViewScope::TracksWithTrains, ViewScope::TracksWithSignals, ViewScope::AllTracks}) {
        SCOPED_TRACE(scope);
        ViewRequest view;
        view.scope = scope;
        forEachFrameOfASession(view, [&](const QVariantMap& frame, const quarro::SdkSession&) {
            EXPECT_TRUE(sameValue(timeless(frame), timeless(freshFrame(view)), "frame"));
        });
    }
}

// The stale form prepared for every frame of a session, taking over the maps of the edit made
// on the frame before, is what the plain staleness edit makes of that frame.
TEST(PreviousFrame, TheStaleFormOfEveryFrameIsThePlainStalenessEdit) {
    ViewRequest view;
    view.scope = quarro::ViewScope::AllTracks;
    quarro::StaleFormPreparation preparation;
    quarro::StaleSignalMemo lastEdit;
    forEachFrameOfASession(view, [&](const QVariantMap& frame, const quarro::SdkSession&) {
        const QVariantList mapSignals = frame.value(quarro::key::MapSignals).toList();
        preparation.start(mapSignals, lastEdit);
        const quarro::StaleSignalMemo memo = preparation.take(mapSignals);
        QVariantMap takenOver = frame;
        QVariantMap plain = frame;
        quarro::markSignalsStale(takenOver, memo);
        quarro::markSignalsStale(plain);
        EXPECT_TRUE(sameValue(takenOver, plain, "frame"));
        EXPECT_TRUE(takenOver.value(quarro::key::MapSignals).toList().isSharedWith(memo.after));
        lastEdit = memo;
    });
}

// A session that follows a closed one on the same game takes over what that one left: its
// first frame shares the maps of unchanged records and is still the frame made from scratch.
// On another game it starts afresh.
TEST(PreviousFrame, ASessionOnTheSameGameSharesWithThePreviousSession) {
    for (const bool sameGame : {true, false}) {
        SCOPED_TRACE(sameGame);
        Script script = world();
        ScriptedSdk sdk(script);
        auto closed = std::make_unique<quarro::SdkSession>(processId);
        closed->handle = 5;
        const QVariantMap last = quarro::buildDataMap(*closed, processId, ViewRequest{});
        quarro::SessionCarry carry;
        carry.keepFrom(*closed);
        closed.reset();

        script.trains[0].fraction = 0.75;
        sdk.edit([&](Script& current) { current = script; });
        const std::uint32_t nextProcess = sameGame ? processId : processId + 1;
        quarro::SdkSession next(nextProcess);
        next.handle = 6;
        EXPECT_EQ(carry.handTo(next), sameGame);
        const QVariantMap first = quarro::buildDataMap(next, nextProcess, ViewRequest{});

        quarro::SdkSession fresh(nextProcess);
        fresh.handle = 7;
        EXPECT_TRUE(sameValue(timeless(first),
                              timeless(quarro::buildDataMap(fresh, nextProcess, ViewRequest{})),
                              "frame"));
        for (const char* key : {"stations", "mapSignals"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(first.value(key).toList().isSharedWith(last.value(key).toList()), sameGame);
        }
        const QVariantList trains = first.value(quarro::key::Trains).toList();
        const QVariantList lastTrains = last.value(quarro::key::Trains).toList();
        EXPECT_FALSE(trains.isSharedWith(lastTrains));  // the first train moved
        EXPECT_EQ(trains.at(1).toMap().isSharedWith(lastTrains.at(1).toMap()), sameGame);
    }
}

TEST(PreviousFrame, SharesTheListsOfAnUnchangedWorld) {
    ScriptedSdk sdk(world());
    quarro::SdkSession session(processId);
    session.handle = 5;
    const QVariantMap first = quarro::buildDataMap(session, processId, ViewRequest{});
    const QVariantMap second = quarro::buildDataMap(session, processId, ViewRequest{});
    for (const char* key : {"stations", "trains", "mapSignals", "mapOccupations"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(second.value(key).toList().isSharedWith(first.value(key).toList()));
    }
    const QByteArray geometry = second.value(quarro::key::MapGeometry).toByteArray();
    EXPECT_TRUE(geometry.isSharedWith(first.value(quarro::key::MapGeometry).toByteArray()));
}

// However many frames a list stays unchanged, every one of them publishes the very list of the
// first, so that its readers can tell it unchanged at a glance.
TEST(PreviousFrame, AnUnchangedListStaysTheSameListFrameAfterFrame) {
    Script script = world();
    ScriptedSdk sdk(script);
    quarro::SdkSession session(processId);
    session.handle = 5;
    const QVariantMap first = quarro::buildDataMap(session, processId, ViewRequest{});
    for (int frame = 2; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        // The trains move, so that their list is made anew while the others stay.
        script.trains[0].fraction = 0.1 * frame;
        sdk.edit([&](Script& current) { current = script; });
        const QVariantMap next = quarro::buildDataMap(session, processId, ViewRequest{});
        for (const char* key : {"stations", "mapSignals", "mapOccupations"}) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(next.value(key).toList().isSharedWith(first.value(key).toList()));
        }
        EXPECT_FALSE(next.value(quarro::key::Trains)
                         .toList()
                         .isSharedWith(first.value(quarro::key::Trains).toList()));
    }
}

template <typename Record>
void expectNoSpare(quarro::RecordSpares& spares) {
    EXPECT_EQ(spares.take<Record>().records.capacity(), 0u) << typeid(Record).name();
}

template <typename... Record>
void expectNoSpareOf(quarro::RecordSpares& spares) {
    (expectNoSpare<Record>(spares), ...);
}

// The frame kept for the next one holds copies of what its entries were made from, not the
// snapshot: between frames a session holds one table of each kind, its latest snapshot's, and
// the next capture fills that very storage.
TEST(PreviousFrame, BetweenFramesASessionHoldsOneTableOfEachKind) {
    Script script = world();
    ScriptedSdk sdk(script);
    quarro::SdkSession session(processId);
    session.handle = 5;
    const SdkSignalTexture* textures = nullptr;
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        script.trains[0].fraction = 0.1 * frame;
        script.signalTextures[0].texturePath[5] = static_cast<char>('a' + frame);
        sdk.edit([&](Script& current) { current = script; });
        const QVariantMap made = quarro::buildDataMap(session, processId, ViewRequest{});
        EXPECT_TRUE(sameValue(timeless(made), timeless(freshFrame(ViewRequest{})), "frame"));
        ASSERT_NE(session.latestSnapshot, nullptr);
        EXPECT_EQ(session.latestSnapshot.use_count(), 1);
        const SdkSignalTexture* refilled =
            session.latestSnapshot->signalTextureTable.records.data();
        if (textures != nullptr) {
            EXPECT_EQ(refilled, textures);
        }
        textures = refilled;
    }
    expectNoSpareOf<SdkTrain, SdkTrainService, SdkTrainDetail, SdkTrack, SdkStation, SdkSignal,
                    SdkTrackNode, SdkSignalState, SdkSignalTexture>(*session.recordSpares);
}

}  // namespace
