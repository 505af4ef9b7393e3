#pragma once

#include <QObject>
#include <QString>

namespace quarro {

// What the window sees of the updater, and all it calls: the status text, whether a verified
// installer is ready, and the two operations. QML knows this type as Updater (Quarro.App), so the
// window's QML is checked against it; the application gives the window its Updater, the window's
// tests a double, both of them implementations of this.
class AbstractUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    explicit AbstractUpdater(QObject* parent = nullptr) : QObject(parent) {}

    virtual QString status() const = 0;
    virtual bool ready() const = 0;

    // Looks for a newer installer, unless one is being fetched or is ready.
    Q_INVOKABLE virtual void check() = 0;
    // With an installer ready: quits the application, which installs it on its way out.
    Q_INVOKABLE virtual void restart() = 0;

Q_SIGNALS:
    // The status or the readiness changed.
    void changed();
};

}  // namespace quarro
