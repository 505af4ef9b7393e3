#pragma once

#include "pipeline/abstract_backend.h"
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
class Backend : public AbstractBackend {
    Q_OBJECT

public:
    explicit Backend(QObject* parent = nullptr);
    ~Backend() override;

    QVariantMap data() const override;
    bool connected() const override;

    void connectGame(QString pid) override;
    void disconnectGame() override;
    void setView(int scope, QString station, QString track, int page) override;
    void selectTrain(QString train) override;

private:
    // The tests' and the benchmarks' way to the reader's shared state and to the timers.
    friend class BackendProbe;

    // Makes the map the published one and announces it.
    void publish(const QVariantMap& replacement);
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
