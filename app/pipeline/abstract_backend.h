#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace quarro {

// What the window sees of the controller, and all it calls: the published data map, whether a
// game is asked for, and the four operations. QML knows this type as Backend (Quarro.App), so the
// window's QML is checked against it; the application gives the window its Backend, the window's
// tests a double, both of them implementations of this.
class AbstractBackend : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap data READ data NOTIFY changed)
    // Whether a game is asked for: true from an accepted connectGame until disconnectGame or a
    // refused connectGame. Every change of it is published with a new map.
    Q_PROPERTY(bool connected READ connected NOTIFY changed)

public:
    explicit AbstractBackend(QObject* parent = nullptr) : QObject(parent) {}

    virtual QVariantMap data() const = 0;
    virtual bool connected() const = 0;

    // An empty or blank text asks for automatic detection of the game.
    Q_INVOKABLE virtual void connectGame(QString pid) = 0;
    Q_INVOKABLE virtual void disconnectGame() = 0;
    // `station` and `track` are id texts as the data map writes them, or "" for none.
    Q_INVOKABLE virtual void setView(int scope, QString station, QString track, int page) = 0;
    Q_INVOKABLE virtual void selectTrain(QString train) = 0;

Q_SIGNALS:
    // The published map was replaced or edited.
    void changed();
};

}  // namespace quarro
