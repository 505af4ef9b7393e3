// The staleness edit that takes over a stale form made beforehand for the map-view signals it
// knows must give the same map as the plain edit, whatever the map holds; a stale form prepared
// ahead is handed over only for the very list it was made for.

#include "pipeline/data_map_edits.h"
#include "pipeline/data_map_keys.h"
#include "pipeline/stale_form_preparation.h"

#include <gtest/gtest.h>

#include <QVariantList>

#include <functional>

namespace {

// Builds a map-view signal entry with the six keys the builder writes for mapSignals.
// stateAvailable is true and the texture path is set, so the stale edit has values to clear.
QVariantMap mapSignal(const char* track, int state) {
    return QVariantMap{{"track", QString::fromLatin1(track)},
                       {"balise", false},
                       {"marker", false},
                       {"stateAvailable", true},
                       {"textureState", state},
                       {"texturePath", QStringLiteral("/jeu/signal.png")}};
}

// Builds a minimal live frame that also has a page track with its own signal and the state and
// texture counts. Because the tests compare whole frames, any change the edit makes outside
// mapSignals is compared too.
QVariantMap frameWith(const QVariantList& mapSignals) {
    const QVariantMap pageSignal{
        {"id", "0008000000010000"}, {"aspect", "État natif 1"}, {"stateAvailable", true}};
    return QVariantMap{{"live", true},
                       {"mapSignals", mapSignals},
                       {"tracks", QVariantList{QVariantMap{{"id", "0001000000010000"},
                                                           {"signals", QVariantList{pageSignal}}}}},
                       {"signalStateCount", 3},
                       {"signalTextureCount", 3}};
}

// Runs the plain edit, without a memo, on a fresh frame and returns only its mapSignals. This
// result is both the reference form and the after side of a memo.
QVariantList plainStaleForm(const QVariantList& mapSignals) {
    QVariantMap frame = frameWith(mapSignals);
    quarro::markSignalsStale(frame);
    return frame.value(quarro::key::MapSignals).toList();
}

TEST(MarkSignalsStale, TakingOverTheLastEditGivesThePlainEdit) {
    const QVariantList known{mapSignal("A", 1), mapSignal("B", 2), mapSignal("C", 3)};
    // A memo pairs a list (before) with its plain stale form (after).
    const quarro::StaleSignalMemo memo{known, plainStaleForm(known)};
    // Copying the QVariants shares each map's data with known, but the list container is a
    // different one.
    QVariantList sameEntries;  // another list holding the very same maps
    for (const QVariant& entry : known) sameEntries.append(entry);
    QVariantList changed = sameEntries;
    // A newly built map at position 1, so that entry no longer shares data with memo.before.
    changed[1] = mapSignal("B", 9);  // a signal changed state: a new map
    changed.append(mapSignal("D", 4));
    QVariantList moved = changed;
    // Shifts every entry, so no position holds the map that the memo recorded for it.
    moved.removeFirst();  // every entry moves up one place
    QVariantList partlyStale = sameEntries;
    // Puts an entry of the stale form into the list, so one input is already stale before the
    // edit.
    partlyStale[2] = memo.after.at(2);
    // Equal to known by value but built separately, so no entry shares data with the memo.
    const QVariantList equalButNotShared{mapSignal("A", 1), mapSignal("B", 2), mapSignal("C", 3)};

    const struct {
        const char* name;
        QVariantList mapSignals;
    } cases[] = {
        {"the very list the stale form was made for", known},
        {"another list of the same maps", sameEntries},
        {"one signal changed and one added", changed},
        {"entries moved", moved},
        {"the stale form itself", memo.after},
        {"some entries stale already", partlyStale},
        {"equal maps that are not the same", equalButNotShared},
        {"no signals", {}},
    };
    // Each case applies the edit with the memo and without it to identical frames. The two results
    // must be equal whichever list the frame holds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap takenOver = frameWith(c.mapSignals);
        QVariantMap plain = takenOver;
        quarro::markSignalsStale(takenOver, memo);
        quarro::markSignalsStale(plain);
        EXPECT_EQ(takenOver, plain);
        const QVariantList edited = takenOver.value(quarro::key::MapSignals).toList();
        ASSERT_EQ(edited.size(), c.mapSignals.size());
        for (const QVariant& entry : edited) {
            // Each entry must come out with stateAvailable false, an empty texture path and still
            // six keys, so the edit changes values without adding or dropping keys.
            EXPECT_EQ(entry.toMap().value(quarro::key::StateAvailable), QVariant(false));
            EXPECT_EQ(entry.toMap().value(quarro::key::TexturePath), QVariant(QString()));
            EXPECT_EQ(entry.toMap().size(), 6);
        }
    }
}

// For the exact list the memo was made from, the edit must hand over memo.after itself.
// isSharedWith checks for the same data rather than equal contents.
TEST(MarkSignalsStale, TakesTheStaleFormOverWholeForTheListItWasMadeFor) {
    const QVariantList known{mapSignal("A", 1), mapSignal("B", 2)};
    const quarro::StaleSignalMemo memo{known, plainStaleForm(known)};
    QVariantMap frame = frameWith(known);
    quarro::markSignalsStale(frame, memo);
    EXPECT_TRUE(frame.value(quarro::key::MapSignals).toList().isSharedWith(memo.after));
}

// Tests whether two entries share the same map data, which is identity rather than equality.
bool sameMap(const QVariant& one, const QVariant& other) {
    return one.toMap().isSharedWith(other.toMap());
}

TEST(StaleFormPreparation, HandsOverThePlainEditOfTheListItWasStartedFor) {
    const QVariantList known{mapSignal("A", 1), mapSignal("B", 2), mapSignal("C", 3)};
    const quarro::StaleSignalMemo lastEdit{known, plainStaleForm(known)};
    QVariantList next = known;
    next[1] = mapSignal("B", 9);
    const struct {
        const char* name;
        QVariantList mapSignals;
        quarro::StaleSignalMemo known;
    } cases[] = {
        {"nothing known", known, {}},
        {"the list of the last edit", known, lastEdit},
        {"one signal changed since the last edit", next, lastEdit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a preparation for a list and takes it back with that same list,
        // optionally seeded with the last edit's memo.
        quarro::StaleFormPreparation preparation;
        preparation.start(c.mapSignals, c.known);
        const quarro::StaleSignalMemo prepared = preparation.take(c.mapSignals);
        // The handed-over memo records the very list it was started for as its before side.
        EXPECT_TRUE(prepared.before.isSharedWith(c.mapSignals));
        // Whatever was known beforehand, the prepared stale form must equal the plain edit of the
        // list.
        EXPECT_EQ(prepared.after, plainStaleForm(c.mapSignals));
        QVariantMap frame = frameWith(c.mapSignals);
        quarro::markSignalsStale(frame, prepared);
        // Because the memo fits this list, the edit takes its after list over whole, with no
        // rebuilding.
        EXPECT_TRUE(frame.value(quarro::key::MapSignals).toList().isSharedWith(prepared.after));
        // Signals that did not change since the last edit keep the stale maps it made.
        for (qsizetype position = 0; position < c.known.before.size(); ++position) {
            EXPECT_EQ(sameMap(prepared.after.at(position), c.known.after.at(position)),
                      sameMap(c.mapSignals.at(position), c.known.before.at(position)));
        }
    }
}

// Every case must make take return an empty memo, because nothing prepared for exactly this list
// is still waiting.
TEST(StaleFormPreparation, HandsOverNothingButForTheListItWasStartedFor) {
    const QVariantList mapSignals{mapSignal("A", 1), mapSignal("B", 2)};
    const QVariantList equalButNotShared{mapSignal("A", 1), mapSignal("B", 2)};
    const struct {
        const char* name;
        std::function<void(quarro::StaleFormPreparation&)> before;
    } cases[] = {
        {"nothing started", [](quarro::StaleFormPreparation&) {}},
        {"started for an equal list that is another",
         [&](quarro::StaleFormPreparation& preparation) {
             // The list is equal by value but different by identity, so a take with mapSignals
             // does not match it.
             preparation.start(equalButNotShared, {});
         }},
        {"started again for another list",
         [&](quarro::StaleFormPreparation& preparation) {
             preparation.start(mapSignals, {});
             // The second start replaces the first, so the preparation made for mapSignals is
             // gone.
             preparation.start(equalButNotShared, {});
         }},
        {"dropped",
         [&](quarro::StaleFormPreparation& preparation) {
             preparation.start(mapSignals, {});
             // drop discards what was started.
             preparation.drop();
         }},
        {"handed over already",
         [&](quarro::StaleFormPreparation& preparation) {
             preparation.start(mapSignals, {});
             // take consumes the prepared memo, so a second take for the same list gets nothing.
             preparation.take(mapSignals);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarro::StaleFormPreparation preparation;
        c.before(preparation);
        const quarro::StaleSignalMemo prepared = preparation.take(mapSignals);
        EXPECT_TRUE(prepared.before.isEmpty());
        EXPECT_TRUE(prepared.after.isEmpty());
    }
}

}  // namespace
