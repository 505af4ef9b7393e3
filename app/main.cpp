// QuarroOrvel's entry point: binds the game-memory library before anything else exists, then
// brings up the updater, the backend and the window in a fixed order, and turns the outcome
// into the exit code: 0 normal end, 1 window not created, 3 library binding failed.

#include "pipeline/backend.h"
#include "pipeline/sdk_binding.h"
#include "platform/error_box.h"
#include "selftest/self_test_modes.h"
#include "updater/updater.h"

#include <QGuiApplication>
#include <QDebug>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace quarro {
namespace {

// Options are whole arguments compared exactly, wherever they stand.
bool hasOption(const QString& option) { return QCoreApplication::arguments().contains(option); }

// How long "--smoke" lets the application run before it quits.
constexpr int smokeRunMs = 3500;

}  // namespace
}  // namespace quarro

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quarro Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARRO_APPLICATION_VERSION));

    QString error;
    const bool checkOnly = quarro::hasOption(QStringLiteral("--check-sdk"));
    if (!quarro::loadSdk(error)) {
        qCritical().noquote() << error;
        if (!checkOnly)
            quarro::showErrorBox(QStringLiteral("Quarro Orvel — SDK incompatible"), error);
        return 3;
    }
    if (checkOnly) return 0;

    quarro::Updater updater;
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The window's modules, the map item as RailMap in Quarro.Map among them, are registered by
    // the registrations Qt generates for them, which the program links (app/CMakeLists.txt).
    quarro::Backend backend;

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("backend"), QVariant::fromValue(&backend)},
                                 {QStringLiteral("updater"), QVariant::fromValue(&updater)}});
    // Queued: a failure found while loading ends the event loop only once it runs.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    // Qt 6.4 cannot load a type from a module by name; Main is loaded from the module's resources.
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/QuarroOrvel/Main.qml")));

    // The self-test modes set themselves up here, in two steps: their state and blink timer,
    // then, once the window exists, its root properties, the live-frame handler and the verdict.
    // Declared last, they are destroyed first.
    quarro::SelfTestModes selfTests(
        backend, engine, quarro::SelfTestOptions::fromArguments(QCoreApplication::arguments()));
    selfTests.armVerification();

    if (quarro::hasOption(QStringLiteral("--smoke")))
        QTimer::singleShot(quarro::smokeRunMs, &app, &QCoreApplication::quit);

    // An empty process id asks for automatic detection of the game.
    backend.connectGame(QString());
    return app.exec();
}
