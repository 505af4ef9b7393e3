#include "backend_probe.h"
#include "pipeline/data_map_keys.h"
#include "qt_printers.h"
#include "records.h"
#include "scripted_sdk.h"

#include "pipeline/backend.h"
#include "pipeline/data_map.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace {

using quarro::Backend;
using quarro::hexId;
using scripted::ScriptedSdk;

constexpr int longerThanStaleMs = 2500;

// A backend whose reader never gets past its first library call: the scripted library holds
// every call until the test ends, so only the frames a test hands over reach the backend.
class BackendTest : public testing::Test {
protected:
    BackendTest() {
        sdk.hold();
        backend = std::make_unique<Backend>();
        statuses = std::make_unique<QStringList>();
        QObject::connect(backend.get(), &Backend::changed, backend.get(), [this] {
            statuses->append(backend->data().value(quarro::key::Status).toString());
        });
    }

    ~BackendTest() override {
        sdk.release();
        backend.reset();
    }

    quarro::ReaderThread& reader() { return quarro::BackendProbe(*backend).reader(); }
    std::uint64_t token() { return reader().request.load(); }
    std::uint64_t revision() {
        const std::lock_guard lock(reader().viewLock);
        return reader().view.viewRevision;
    }
    quarro::ViewRequest view() {
        const std::lock_guard lock(reader().viewLock);
        return reader().view;
    }

    // Hands a frame to the backend the way the reader does.
    void deliver(std::uint64_t frameToken, const QVariantMap& frame) {
        reader().frameInFlight.store(true);
        Q_EMIT reader().received(frameToken, frame);
    }

    // A live frame made for the current view, with one train on one track, a signal with a
    // state, a path and usage for that train.
    QVariantMap liveFrame() {
        const QString train = hexId(records::trainId(1));
        const QString track = hexId(records::trackId(1));
        const QVariantMap trainMap{
            {"id", train}, {"name", "Express"}, {"track", track}, {"positioned", true}};
        const QVariantMap signal{{"id", hexId(records::signalId(1))},
                                 {"kind", "Sens unique"},
                                 {"aspect", "État natif 2"},
                                 {"specificState", "a:b"},
                                 {"stateAvailable", true},
                                 {"texturePath", "/t.png"},
                                 {"textureUrl", "file:///t.png"},
                                 {"fraction", 0.5}};
        QVariantMap frame = quarro::makeStatusData("Connecté · PID 77");
        frame[quarro::key::Live] = true;
        frame[quarro::key::Trains] = QVariantList{trainMap};
        frame[quarro::key::Tracks] = QVariantList{QVariantMap{
            {"id", track}, {"trains", QVariantList{trainMap}}, {"signals", QVariantList{signal}}}};
        frame[quarro::key::MapSignals] = QVariantList{QVariantMap{{"track", track},
                                                                  {"stateAvailable", true},
                                                                  {"textureState", 2},
                                                                  {"texturePath", "/t.png"}}};
        frame[quarro::key::SignalStateCount] = 1;
        frame[quarro::key::SignalTextureCount] = 1;
        frame[quarro::key::ViewRevision] = QVariant::fromValue<quint64>(revision());
        frame[quarro::key::MapPath] = QVariantList{track};
        frame[quarro::key::PathAvailable] = true;
        frame[quarro::key::PathSize] = QVariant::fromValue(1u);
        frame[quarro::key::MapReservations] =
            QVariantList{QVariantMap{{"train", train}, {"track", track}}};
        frame[quarro::key::ReservationsAvailable] = true;
        frame[quarro::key::MapOccupations] =
            QVariantList{QVariantMap{{"train", train}, {"track", track}}};
        frame[quarro::key::OccupationsAvailable] = true;
        frame[quarro::key::SelectedTrainId] = train;
        frame[quarro::key::SelectedTrackId] = track;
        frame[quarro::key::SelectedTrain] = "Express";
        return frame;
    }

    // What may come after a live frame and stop its staleness.
    struct After {
        const char* name;
        std::function<void()> happen;
    };
    std::vector<After> whatStopsStaleness() {
        return {
            {"a status frame",
             [this] {
                 deliver(token(),
                         quarro::makeStatusData(QStringLiteral("CaptureSnapshot: Internal error")));
             }},
            {"a train selection", [this] { backend->selectTrain(QStringLiteral("abc")); }},
            {"a new connection", [this] { backend->connectGame(QStringLiteral("78")); }},
            {"disconnecting", [this] { backend->disconnectGame(); }},
        };
    }

    void expectSignalsStale(const QVariantMap& data) {
        for (const QVariant& track : data.value(quarro::key::Tracks).toList()) {
            for (const QVariant& entry : track.toMap().value(quarro::key::Signals).toList()) {
                const QVariantMap signal = entry.toMap();
                EXPECT_EQ(signal.value(quarro::key::Aspect).toString(), QStringLiteral("Périmé"));
                EXPECT_EQ(signal.value(quarro::key::SpecificState).toString(), QString());
                EXPECT_FALSE(signal.value(quarro::key::StateAvailable).toBool());
                EXPECT_EQ(signal.value(quarro::key::TexturePath).toString(), QString());
                EXPECT_EQ(signal.value(quarro::key::TextureUrl).toString(), QString());
                EXPECT_EQ(signal.value(quarro::key::Kind).toString(),
                          QStringLiteral("Sens unique"));
            }
        }
        for (const QVariant& entry : data.value(quarro::key::MapSignals).toList()) {
            EXPECT_FALSE(entry.toMap().value(quarro::key::StateAvailable).toBool());
            EXPECT_EQ(entry.toMap().value(quarro::key::TexturePath).toString(), QString());
            EXPECT_EQ(entry.toMap().value(quarro::key::TextureState).toInt(), 2);
        }
        EXPECT_EQ(data.value(quarro::key::SignalStateCount), QVariant(0));
        EXPECT_EQ(data.value(quarro::key::SignalTextureCount), QVariant(0));
    }

    ScriptedSdk sdk;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<QStringList> statuses;  // the status text at every `changed`
};

TEST_F(BackendTest, StartsDisconnectedWithAnIdleReader) {
    EXPECT_EQ(backend->data(), quarro::makeStatusData(QStringLiteral("Déconnecté")));
    EXPECT_EQ(token(), 0u);
    EXPECT_EQ(backend->property("connected"), QVariant(false));
    EXPECT_TRUE(reader().isRunning());
    EXPECT_FALSE(reader().frameInFlight.load());
    EXPECT_EQ(revision(), 0u);
}

TEST_F(BackendTest, ConnectGameAcceptsOnlyProcessIdsThatFitThirtyTwoBits) {
    const struct {
        const char* text;
        bool accepted;
        std::uint64_t processId;
    } cases[] = {
        {"", true, 0},
        {"   ", true, 0},
        {"1234", true, 1234},
        {" 4294967295 ", true, 4294967295u},
        {"0", false, 0},
        {"-1", false, 0},
        {"12a", false, 0},
        {"0x10", false, 0},
        {"4294967296", false, 0},
    };
    std::uint64_t generation = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        backend->connectGame(QStringLiteral("1"));  // a connection the refusal must end
        ++generation;
        statuses->clear();
        backend->connectGame(QString::fromLatin1(c.text));
        if (c.accepted) {
            ++generation;
            EXPECT_EQ(token(), (generation << 32) | c.processId);
            EXPECT_EQ(*statuses, QStringList{QStringLiteral("Connexion…")});
        } else {
            EXPECT_EQ(token(), 0u);
            EXPECT_EQ(*statuses,
                      (QStringList{QStringLiteral("Déconnecté"), QStringLiteral("PID invalide")}));
        }
        EXPECT_EQ(backend->data().value(quarro::key::Live), QVariant(false));
        // What the window's connection controls show.
        EXPECT_EQ(backend->property("connected"), QVariant(c.accepted));
    }
}

TEST_F(BackendTest, EveryAcceptedConnectionGetsANewToken) {
    backend->connectGame(QStringLiteral("77"));
    const std::uint64_t first = token();
    backend->connectGame(QStringLiteral("77"));
    EXPECT_EQ(first, (std::uint64_t{1} << 32) | 77u);
    EXPECT_EQ(token(), (std::uint64_t{2} << 32) | 77u);
}

TEST_F(BackendTest, DisconnectClearsTheTokenButNotTheView) {
    backend->setView(quarro::ViewScope::AllTracks, QString(), QString(), 4);
    backend->connectGame(QStringLiteral("77"));
    backend->disconnectGame();
    EXPECT_EQ(token(), 0u);
    EXPECT_EQ(backend->property("connected"), QVariant(false));
    EXPECT_EQ(statuses->last(), QStringLiteral("Déconnecté"));
    EXPECT_EQ(view().page, 4);
    EXPECT_EQ(revision(), 1u);
}

TEST_F(BackendTest, SetViewClampsAndParsesIdsWithoutPublishing) {
    const struct {
        const char* name;
        int scope;
        QString station;
        QString track;
        int page;
        quarro::ViewRequest stored;
    } cases[] = {
        {"out of range", 7, QString(), QString(), -3, {quarro::ViewScope::OneTrack, 0, 0, 0, 0, 0}},
        {"negative scope, unparsable track",
         -2,
         hexId(records::stationId(4)),
         QStringLiteral("zz"),
         5,
         {quarro::ViewScope::TracksWithTrains, 5, records::stationId(4), 0, 0, 0}},
        {"station and track",
         quarro::ViewScope::AllTracks,
         hexId(records::stationId(1)),
         hexId(records::trackId(9)),
         1,
         {quarro::ViewScope::AllTracks, 1, records::stationId(1), records::trackId(9), 0, 0}},
    };
    const QVariantMap before = backend->data();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t previous = revision();
        backend->setView(c.scope, c.station, c.track, c.page);
        const quarro::ViewRequest stored = view();
        EXPECT_EQ(stored.scope, c.stored.scope);
        EXPECT_EQ(stored.page, c.stored.page);
        EXPECT_EQ(stored.stationId, c.stored.stationId);
        EXPECT_EQ(stored.trackId, c.stored.trackId);
        EXPECT_EQ(stored.viewRevision, previous + 1);
    }
    EXPECT_TRUE(statuses->isEmpty());
    EXPECT_EQ(backend->data(), before);
}

TEST_F(BackendTest, SelectTrainStoresTheIdAndClearsWhatBelongsToTheOldSelection) {
    backend->connectGame(QStringLiteral("77"));
    deliver(token(), liveFrame());
    statuses->clear();

    const struct {
        const char* text;
        std::uint64_t id;
        QString shown;
        QString track;
        QString name;
    } cases[] = {
        {"abc", 0xABC, QStringLiteral("0000000000000ABC"), QString(), QString()},
        {"", 0, QString(), QString(), QString()},
        {"0005000000010000", records::trainId(1), hexId(records::trainId(1)),
         hexId(records::trackId(1)), QStringLiteral("Express")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::uint64_t previous = revision();
        backend->selectTrain(QString::fromLatin1(c.text));
        EXPECT_EQ(view().selectedTrainId, c.id);
        EXPECT_EQ(revision(), previous + 1);
        const QVariantMap data = backend->data();
        EXPECT_EQ(data.value(quarro::key::SelectedTrainId).toString(), c.shown);
        EXPECT_EQ(data.value(quarro::key::SelectedTrackId).toString(), c.track);
        EXPECT_EQ(data.value(quarro::key::SelectedTrain).toString(), c.name);
        EXPECT_TRUE(data.value(quarro::key::MapPath).toList().isEmpty());
        EXPECT_FALSE(data.value(quarro::key::PathAvailable).toBool());
        EXPECT_EQ(data.value(quarro::key::PathSize), QVariant(0));
        EXPECT_FALSE(data.value(quarro::key::PathStale).toBool());
        EXPECT_FALSE(data.value(quarro::key::ReservationsAvailable).toBool());
        EXPECT_FALSE(data.value(quarro::key::OccupationsAvailable).toBool());
        EXPECT_FALSE(data.value(quarro::key::UsageStale).toBool());
        EXPECT_TRUE(data.value(quarro::key::Live).toBool());
        expectSignalsStale(data);
    }
    EXPECT_EQ(statuses->size(), 3);
}

TEST_F(BackendTest, SelectTrainOnAStatusMapAddsEmptySignalKeys) {
    backend->selectTrain(QStringLiteral("abc"));
    const QVariantMap data = backend->data();
    EXPECT_EQ(data.value(quarro::key::MapSignals), QVariant(QVariantList()));
    EXPECT_EQ(data.value(quarro::key::SignalStateCount), QVariant(0));
    EXPECT_EQ(data.value(quarro::key::SignalTextureCount), QVariant(0));
}

TEST_F(BackendTest, TakesOnlyFramesOfTheCurrentTokenAndView) {
    backend->connectGame(QStringLiteral("77"));
    const std::uint64_t current = token();
    backend->setView(2, QString(), QString(), 0);
    const QVariantMap live = liveFrame();
    QVariantMap behind = live;
    behind[quarro::key::ViewRevision] = QVariant::fromValue<quint64>(revision() - 1);
    QVariantMap aheadStatus =
        quarro::makeStatusData(QStringLiteral("OpenProcess: Invalid or released handle"));

    const struct {
        const char* name;
        std::uint64_t token;
        QVariantMap frame;
        bool taken;
    } cases[] = {
        {"a view revision behind", current, behind, false},
        {"an older token", current - (std::uint64_t{1} << 32), live, false},
        {"no token", 0, live, false},
        {"the current view and token", current, live, true},
        {"a status map of the current token", current, aheadStatus, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap before = backend->data();
        statuses->clear();
        deliver(c.token, c.frame);
        EXPECT_FALSE(reader().frameInFlight.load());
        EXPECT_EQ(backend->data(), c.taken ? c.frame : before);
        EXPECT_EQ(statuses->size(), c.taken ? 1 : 0);
    }
}

TEST_F(BackendTest, AFrameAfterDisconnectingIsDroppedButClearsTheFlag) {
    backend->connectGame(QStringLiteral("77"));
    const std::uint64_t old = token();
    backend->disconnectGame();
    statuses->clear();
    deliver(old, liveFrame());
    EXPECT_FALSE(reader().frameInFlight.load());
    EXPECT_TRUE(statuses->isEmpty());
    EXPECT_EQ(backend->data().value(quarro::key::Status).toString(), QStringLiteral("Déconnecté"));
}

TEST_F(BackendTest, KeepsAPathOnlyForALiveFrameWithASelectedTrain) {
    backend->connectGame(QStringLiteral("77"));
    const struct {
        const char* name;
        bool live;
        bool pathAvailable;
        bool selected;
    } cases[] = {
        {"live, path, selected train", true, true, true},
        {"no selected train", true, true, false},
        {"no path", true, false, true},
        {"not live", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap frame = liveFrame();
        frame[quarro::key::Live] = c.live;
        frame[quarro::key::PathAvailable] = c.pathAvailable;
        if (!c.selected) frame[quarro::key::SelectedTrainId] = QString();
        deliver(token(), frame);
        const QVariantMap data = backend->data();
        const bool kept = c.live && c.pathAvailable && c.selected;
        EXPECT_EQ(data.value(quarro::key::MapPath),
                  kept ? frame.value(quarro::key::MapPath) : QVariant(QVariantList()));
        EXPECT_EQ(data.value(quarro::key::PathAvailable).toBool(), kept);
        EXPECT_EQ(data.value(quarro::key::PathSize),
                  kept ? frame.value(quarro::key::PathSize) : QVariant(0));
        EXPECT_FALSE(data.value(quarro::key::PathStale).toBool());
        EXPECT_EQ(data.value(quarro::key::MapReservations),
                  frame.value(quarro::key::MapReservations));
    }
}

TEST_F(BackendTest, MarksTheLiveMapStaleWhenFramesStop) {
    backend->connectGame(QStringLiteral("77"));
    deliver(token(), liveFrame());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return backend->data().value(quarro::key::PathStale).toBool(); },
                        3 * longerThanStaleMs));
    const QVariantMap data = backend->data();
    EXPECT_TRUE(data.value(quarro::key::Live).toBool());
    EXPECT_EQ(data.value(quarro::key::Status).toString(),
              liveFrame().value(quarro::key::Status).toString());
    EXPECT_TRUE(data.value(quarro::key::MapPath).toList().isEmpty());
    EXPECT_EQ(data.value(quarro::key::PathSize), QVariant(0));
    EXPECT_TRUE(data.value(quarro::key::UsageStale).toBool());
    EXPECT_TRUE(data.value(quarro::key::MapReservations).toList().isEmpty());
    EXPECT_TRUE(data.value(quarro::key::MapOccupations).toList().isEmpty());
    EXPECT_FALSE(data.value(quarro::key::ReservationsAvailable).toBool());
    EXPECT_FALSE(data.value(quarro::key::OccupationsAvailable).toBool());
    EXPECT_EQ(data.value(quarro::key::Trains), liveFrame().value(quarro::key::Trains));
    expectSignalsStale(data);

    // The next live frame replaces the whole map, marks included.
    deliver(token(), liveFrame());
    EXPECT_FALSE(backend->data().value(quarro::key::PathStale).toBool());
    EXPECT_TRUE(backend->data().value(quarro::key::PathAvailable).toBool());
}

TEST_F(BackendTest, ALiveFrameLeavesTheMapFreshForOneAndAHalfSeconds) {
    const QTimer& staleness = quarro::BackendProbe(*backend).staleness();
    backend->connectGame(QStringLiteral("77"));
    EXPECT_FALSE(staleness.isActive());
    deliver(token(), liveFrame());
    EXPECT_TRUE(staleness.isActive());
    EXPECT_TRUE(staleness.isSingleShot());
    EXPECT_EQ(staleness.interval(), 1500);
    deliver(token(), quarro::makeStatusData(QStringLiteral("CaptureSnapshot: Internal error")));
    EXPECT_FALSE(staleness.isActive());
}

// The stale form of a live frame's map signals is made ahead, shortly before the map would go
// stale, and not after anything that stops the staleness.
TEST_F(BackendTest, ALiveFrameArmsThePreparationOfItsStaleFormUntilSomethingComesAfter) {
    const QTimer& ahead = quarro::BackendProbe(*backend).stalenessAhead();
    for (const After& c : whatStopsStaleness()) {
        SCOPED_TRACE(c.name);
        backend->connectGame(QStringLiteral("77"));
        EXPECT_FALSE(ahead.isActive());
        deliver(token(), liveFrame());
        EXPECT_TRUE(ahead.isActive());
        EXPECT_TRUE(ahead.isSingleShot());
        EXPECT_LT(ahead.interval(), quarro::BackendProbe(*backend).staleness().interval());
        c.happen();
        EXPECT_FALSE(ahead.isActive());
    }
}

TEST_F(BackendTest, StalenessIsCancelledByWhatComesAfterTheLastLiveFrame) {
    for (const After& c : whatStopsStaleness()) {
        SCOPED_TRACE(c.name);
        backend->connectGame(QStringLiteral("77"));
        deliver(token(), liveFrame());
        c.happen();
        const QVariantMap settled = backend->data();
        statuses->clear();
        QTest::qWait(longerThanStaleMs);
        EXPECT_TRUE(statuses->isEmpty());
        EXPECT_EQ(backend->data(), settled);
    }
}

TEST(BackendLifetime, DestructionWaitsForTheReaderToCloseItsSession) {
    ScriptedSdk sdk;
    auto backend = std::make_unique<Backend>();
    backend->connectGame(QStringLiteral("77"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sdk.inspect([](const ScriptedSdk& s) { return !s.openedProcesses.empty(); });
        },
        10000));
    backend.reset();
    // The reader's teardown has run by the time the destructor returns.
    EXPECT_EQ(sdk.inspect([](const ScriptedSdk& s) { return s.closedSessions.size(); }), 1u);
}

}  // namespace
