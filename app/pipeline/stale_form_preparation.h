#pragma once

#include "pipeline/data_map_edits.h"

#include <QVariantList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quarro {

// Makes the stale form of a map view's signal list on a thread of its own, shortly before the
// staleness edit may need it. On the largest networks that form is 50,000 new maps: too many to
// make on the GUI thread when the edit comes, and too many to make with every frame when nearly
// no frame ever goes stale.
class StaleFormPreparation {
public:
    StaleFormPreparation() = default;
    // Waits for a preparation under way.
    ~StaleFormPreparation();
    StaleFormPreparation(const StaleFormPreparation&) = delete;
    StaleFormPreparation& operator=(const StaleFormPreparation&) = delete;

    // Starts making the stale form of `mapSignals`, taking over what `known` holds, in place of
    // whatever was prepared before.
    void start(const QVariantList& mapSignals, const StaleSignalMemo& known);
    // The stale form prepared for this very list, once it is made; empty when the preparation
    // was for another list or there is none. What was prepared is handed over once.
    StaleSignalMemo take(const QVariantList& mapSignals);
    // Drops what was prepared or is being prepared.
    void drop();

private:
    // What one preparation hands over; its thread holds it as long as it runs.
    struct Outcome {
        std::mutex lock;
        std::condition_variable made;
        std::optional<QVariantList> stale;  // guarded by lock
    };

    QVariantList preparedFor;
    std::shared_ptr<Outcome> outcome;
    std::thread worker;
};

}  // namespace quarro
