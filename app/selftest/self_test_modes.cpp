#include "selftest/self_test_modes.h"

#include "pipeline/abstract_backend.h"
#include "pipeline/view_scope.h"
#include "selftest/blink_tick.h"
#include "selftest/live_frame_check.h"
#include "selftest/verdict.h"
#include "selftest/window_grab.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QWindow>

namespace quarro {

namespace {

constexpr int blinkTickMs = 100;
// Long enough for the reader to deliver several frames after it found the game.
constexpr int verdictAfterMs = 8000;
// The track view that lists the tracks carrying a signal.

}  // namespace

SelfTestModes::SelfTestModes(AbstractBackend& backend, QQmlApplicationEngine& engine,
                             const SelfTestOptions& options)
    : backend_(backend), engine_(engine), options_(options) {
    state_.verifyTextures = options_.verifyTextures;
    state_.verifyBlink = options_.verifyBlink;
    if (!options_.verifyBlink) return;
    blinkConnection_ =
        QObject::connect(&blinkTimer_, &QTimer::timeout, QCoreApplication::instance(), [this] {
            verifyBlinkTick(state_, backend_.data(), !engine_.rootObjects().isEmpty(),
                            [this](qint32 phase) { return savePhaseGrab(phase); });
        });
    blinkTimer_.start(blinkTickMs);
}

SelfTestModes::~SelfTestModes() {
    QObject::disconnect(blinkConnection_);
    QObject::disconnect(frameConnection_);
    QObject::disconnect(verdictConnection_);
}

void SelfTestModes::armVerification() {
    if (!options_.verifiesLiveData()) return;
    configureWindow();
    frameConnection_ = QObject::connect(
        &backend_, &AbstractBackend::changed, QCoreApplication::instance(),
        [this] { verifyLiveFrame(state_, backend_.data()); }, Qt::DirectConnection);
    verdictTimer_.setSingleShot(true);
    verdictConnection_ = QObject::connect(&verdictTimer_, &QTimer::timeout,
                                          QCoreApplication::instance(), [this] { finish(); });
    verdictTimer_.start(verdictAfterMs);
}

// Without a root object (a window that failed to load) there is nothing to configure.
void SelfTestModes::configureWindow() {
    const QList<QObject*> roots = engine_.rootObjects();
    if (roots.isEmpty()) return;
    QObject* root = roots.first();
    if (auto* window = qobject_cast<QWindow*>(root)) window->setVisible(options_.verifyTextures);
    if (!options_.verifyTextures) return;
    // A property the window declares in QML, which C++ reaches by its name only; the self-test
    // modes' test holds that this name is the window's.
    root->setProperty("panelMode", options_.verifyMap);
    backend_.setView(ViewScope::TracksWithSignals, QString(), QString(), 0);
}

bool SelfTestModes::saveFinalScreenshot() const {
    if (!options_.screenshot) return true;
    if (options_.screenshotLast || !options_.screenshotPath) return false;
    return saveWindowGrab(engine_, *options_.screenshotPath);
}

bool SelfTestModes::savePhaseGrab(qint32 phase) const {
    if (!options_.screenshotPath) return false;
    return saveWindowGrab(engine_, *options_.screenshotPath + QStringLiteral(".phase") +
                                       QString::number(phase) + QStringLiteral(".png"));
}

void SelfTestModes::finish() {
    const bool screenshotSaved = saveFinalScreenshot();
    QCoreApplication::exit(verdictExitCode(finishVerification(state_, screenshotSaved)));
}

}  // namespace quarro
