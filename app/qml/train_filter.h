#pragma once

// The train list's filter: whether a train map passes the list's search text and its two filter
// choices. The window runs it in C++ over every train of a frame (LiveFrame), so that thousands
// of trains never pass through the script engine; scripts reach the same rules through the
// window module's TrainFilter, which hands them to TrainFilterRules.

#include "qml/train_choice.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

namespace quarro {

using TrainLocation = train_choice::Location;
using TrainMotion = train_choice::Motion;

bool trainMatches(const QVariantMap& train, const QString& query, TrainLocation location,
                  TrainMotion motion);

// The rules for scripts, which QML sees as the singleton TrainFilterRules of Quarro.View;
// `location` and `motion` take the values that TrainChoice names.
class TrainFilterRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE bool matches(const QVariantMap& train, const QString& query, int location,
                             int motion) const;
};

}  // namespace quarro
