// The staleness edit that takes over the edited map-view signals of the edit before it must
// give the same map as the plain edit.

#include "data_map_edits.h"
#include "data_map_keys.h"

#include <gtest/gtest.h>

#include <QVariantList>

namespace {

QVariantMap mapSignal(const char* track, int state) {
    return QVariantMap{{"track", QString::fromLatin1(track)},
                       {"balise", false},
                       {"marker", false},
                       {"stateAvailable", true},
                       {"textureState", state},
                       {"texturePath", QStringLiteral("/jeu/signal.png")}};
}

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

TEST(MarkSignalsStale, TakingOverTheLastEditGivesThePlainEdit) {
    const QVariantList first{mapSignal("A", 1), mapSignal("B", 2), mapSignal("C", 3)};
    QVariantList second = first;
    second[1] = mapSignal("B", 9);  // a signal changed state: a new map
    second.append(mapSignal("D", 4));
    QVariantList third = second;
    third.removeFirst();  // every entry moves up one place
    const QVariantList frames[] = {first, first, second, third, {}, first};

    quarro::StaleSignalMemo memo;
    for (const QVariantList& mapSignals : frames) {
        SCOPED_TRACE(mapSignals.size());
        QVariantMap remembered = frameWith(mapSignals);
        QVariantMap plain = remembered;
        quarro::markSignalsStale(remembered, memo);
        quarro::markSignalsStale(plain);
        EXPECT_EQ(remembered, plain);
        for (const QVariant& entry : remembered.value(quarro::key::MapSignals).toList()) {
            EXPECT_EQ(entry.toMap().value(quarro::key::StateAvailable), QVariant(false));
            EXPECT_EQ(entry.toMap().value(quarro::key::TexturePath), QVariant(QString()));
        }
    }
}

}  // namespace
