#pragma once

// The application's objects that the window is given as its initial properties, which QML knows
// as Backend and Updater under `import Quarro.App`: main makes the one of each before the window,
// and QML never creates them. The classes stay free of QML; these declarations name them for it.
// The window is typed against their contracts, which the application's objects and the window's
// tests' doubles implement.

#include "pipeline/abstract_backend.h"
#include "updater/abstract_updater.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace quarro::app_objects {

struct BackendType {
    Q_GADGET
    QML_FOREIGN(quarro::AbstractBackend)
    QML_NAMED_ELEMENT(Backend)
    QML_UNCREATABLE("The window is given the application's backend.")
};

struct UpdaterType {
    Q_GADGET
    QML_FOREIGN(quarro::AbstractUpdater)
    QML_NAMED_ELEMENT(Updater)
    QML_UNCREATABLE("The window is given the application's updater.")
};

}  // namespace quarro::app_objects
