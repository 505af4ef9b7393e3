#pragma once

#include "pipeline/data_map_edits.h"
#include "pipeline/reader_thread.h"
#include "pipeline/stale_form_preparation.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <cstdint>

namespace quarro {

// The controller the window observes and calls: owns the reader thread, publishes its latest
// data map, and drops frames that no longer match what the user asked for.
class Backend : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap data READ data NOTIFY changed)
    // Whether a game is asked for: true from an accepted connectGame until disconnectGame or a
    // refused connectGame. Every change of it is published with a new map.
    Q_PROPERTY(bool connected READ connected NOTIFY changed)

public:
    explicit Backend(QObject* parent = nullptr);
    ~Backend() override;

    QVariantMap data() const;
    bool connected() const;

    // The reader thread and the state it shares with this controller; for the self-test
    // modes and the tests, which watch or feed its frames.
    ReaderThread& readerThread();
    // The timer that marks a live map stale; for the tests, which check how a frame arms it.
    const QTimer& staleness() const { return staleTimer; }
    // The timer that starts making the stale form of the published map's signals, shortly
    // before the map would go stale; for the tests likewise.
    const QTimer& stalenessAhead() const { return preparationTimer; }

    // An empty or blank text asks for automatic detection of the game.
    Q_INVOKABLE void connectGame(QString pid);
    Q_INVOKABLE void disconnectGame();
    // `station` and `track` are id texts as the data map writes them, or "" for none.
    Q_INVOKABLE void setView(int scope, QString station, QString track, int page);
    Q_INVOKABLE void selectTrain(QString train);

Q_SIGNALS:
    void changed();

protected:
    // Makes the map the published one and announces it; the window's tests publish the maps
    // they prepare through it.
    void publish(const QVariantMap& replacement);

private:
    void onReceived(std::uint64_t token, const QVariantMap& frame);
    void onStale();
    void prepareStaleForm();
    void stopStaleness();
    void markPublishedSignalsStale();

    ReaderThread reader;
    QVariantMap published;
    std::uint64_t connectGeneration = 0;
    QTimer staleTimer;
    QTimer preparationTimer;
    StaleFormPreparation preparation;
    StaleSignalMemo lastStaleEdit;  // the map view's signals before and after the last edit
};

}  // namespace quarro
