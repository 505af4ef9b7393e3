#pragma once

#include <QStringList>
#include <QVariantMap>

// The keys of the data map's status form, and those only the live form adds.
QStringList statusFormKeys();
QStringList liveOnlyKeys();

// Checks the key set, the value types and every invariant of a live data map.
void expectLiveDataMapInvariants(const QVariantMap& map);
