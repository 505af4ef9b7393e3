#pragma once
// The self-test modes of one run, set up by main in two steps: the state and the blink timer
// once the window was loaded, then the window's properties, the live-frame handler and the
// verdict. They only observe the backend and the window.

#include "selftest/self_test_options.h"
#include "selftest/self_test_state.h"

#include <QMetaObject>
#include <QTimer>

class QQmlApplicationEngine;

namespace quarro {

class AbstractBackend;

class SelfTestModes {
public:
    // Creates the state and the blink timer, and starts the blink tick under "--verify-blink".
    SelfTestModes(AbstractBackend& backend, QQmlApplicationEngine& engine,
                  const SelfTestOptions& options);
    ~SelfTestModes();
    SelfTestModes(const SelfTestModes&) = delete;
    SelfTestModes& operator=(const SelfTestModes&) = delete;

    // Under "--verify-live" or "--verify-textures": sets the window's properties, samples every
    // change of the data map and arms the verdict.
    void armVerification();

private:
    void configureWindow();
    bool saveFinalScreenshot() const;
    bool savePhaseGrab(qint32 phase) const;
    void finish();

    AbstractBackend& backend_;
    QQmlApplicationEngine& engine_;
    const SelfTestOptions options_;
    SelfTestState state_;
    QTimer blinkTimer_;
    QTimer verdictTimer_;
    // The handlers' context is the application object, which outlives this; they are cut here.
    QMetaObject::Connection blinkConnection_;
    QMetaObject::Connection frameConnection_;
    QMetaObject::Connection verdictConnection_;
};

}  // namespace quarro
