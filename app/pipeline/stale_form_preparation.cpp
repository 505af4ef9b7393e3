#include "pipeline/stale_form_preparation.h"

#include <utility>

namespace quarro {

StaleFormPreparation::~StaleFormPreparation() {
    if (worker.joinable()) worker.join();
}

void StaleFormPreparation::start(const QVariantList& mapSignals, const StaleSignalMemo& known) {
    // The preparation before ended long ago unless the machine is starved: preparations start
    // a second after a frame, and one takes some tens of milliseconds.
    if (worker.joinable()) worker.join();
    preparedFor = mapSignals;
    outcome = std::make_shared<Outcome>();
    // The lists and maps are only read there, and their shared data counts references atomically.
    worker = std::thread([outcome = outcome, mapSignals, known] {
        QVariantList stale = staleMapSignals(mapSignals, known);
        const std::lock_guard guard(outcome->lock);
        outcome->stale = std::move(stale);
        outcome->made.notify_all();
    });
}

StaleSignalMemo StaleFormPreparation::take(const QVariantList& mapSignals) {
    StaleSignalMemo prepared;
    if (outcome && mapSignals.isSharedWith(preparedFor)) {
        std::unique_lock guard(outcome->lock);
        outcome->made.wait(guard, [&] { return outcome->stale.has_value(); });
        prepared = StaleSignalMemo{preparedFor, *outcome->stale};
    }
    drop();
    return prepared;
}

void StaleFormPreparation::drop() {
    // A preparation under way runs to its end, and what it made goes with its thread's reference.
    outcome.reset();
    preparedFor = QVariantList();
}

}  // namespace quarro
