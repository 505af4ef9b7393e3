#include "selftest/blink_tick.h"

#include "pipeline/data_map_keys.h"

#include <QVariantList>

namespace quarro {

namespace {

// The native signal states in which the game blinks a signal.
bool isBlinkPhase(qint32 state) { return state == 9 || state == 10; }

}  // namespace

void verifyBlinkTick(SelfTestState& state, const QVariantMap& data, bool windowLoaded,
                     const PhaseGrab& grab) {
    if (!data.value(key::Live).toBool() || !windowLoaded) return;
    const QVariantList signalMaps = data.value(key::MapSignals).toList();
    // The walk never stops early: one look can capture both phases.
    for (const QVariant& entry : signalMaps) {
        const QVariantMap signal = entry.toMap();
        const qint32 phase = signal.value(key::TextureState).toInt();
        if (!signal.value(key::StateAvailable).toBool() || !isBlinkPhase(phase) ||
            state.phases.contains(phase))
            continue;
        if (phase != state.lastPhase) {
            state.lastPhase = phase;
            continue;
        }
        // A failed save leaves the phase open, so the next signal in that phase tries again.
        if (grab(phase)) state.phases.insert(phase);
    }
}

}  // namespace quarro
