// One program for the window's tests, since it carries the window's compiled module; the first
// argument names the suite: window, panel, listmodel, gametext, look, layout, trainrules (the
// train filter's C++ form), messages (the watch below), and the Quick Test suites trainfilter (the
// module's script that hands the C++ rules to QML) and keys (the window driven from the keyboard).
// The rest goes to the suite. Every suite fails when a QML warning or script error was printed
// while it ran (qml_message_watch.h).

#include "qml_doubles.h"
#include "qml_message_watch.h"
#include "train_filter_cases.h"
#include "window_fixture.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <cstring>
#include <memory>

namespace {

// The script's suite finds the table of cases in its engine.
class TrainFilterSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        qml_messages::watchEngine(engine);
        const TrainFilterCases table = readTrainFilterCases();
        engine->rootContext()->setContextProperty(
            QStringLiteral("trainFilterTable"),
            QVariantMap{{"cases", table.cases}, {"error", table.error}});
    }
};

// The keyboard's suite opens the window itself, against doubles that each test file's engine
// finds as `doubles`.
class WindowKeysSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { prepareWindowTypes(); }

    void qmlEngineAvailable(QQmlEngine* engine) {
        qml_messages::watchEngine(engine);
        doubles = std::make_unique<QmlDoubles>();
        engine->rootContext()->setContextProperty(QStringLiteral("doubles"), doubles.get());
    }

private:
    std::unique_ptr<QmlDoubles> doubles;
};

// Qt's test log takes the message handler over while the suite's test cases run; the engines'
// reports are recorded meanwhile (watchEngine).
int runQuickSuite(int argc, char** argv, const char* name, const char* files, QObject* setup) {
    qml_messages::watch();
    const int failures = quick_test_main_with_setup(argc, argv, name, files, setup);
    qml_messages::unwatch();
    return qml_messages::verdict(failures);
}

}  // namespace

int runWindowTest(int argc, char** argv);
int runPanelTest(int argc, char** argv);
int runKeyedListModelTest(int argc, char** argv);
int runGameTextTest(int argc, char** argv);
int runWindowLookTest(int argc, char** argv);
int runWindowLayoutTest(int argc, char** argv);
int runTrainFilterTest(int argc, char** argv);
int runQmlMessageWatchTest(int argc, char** argv);

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* suite = argv[1];
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (std::strcmp(suite, "trainfilter") == 0) {
        TrainFilterSetup setup;
        return runQuickSuite(argc, argv, "trainfilter", QUARRO_QML_TESTS_DIR "/tst_trainfilter.qml",
                             &setup);
    }
    if (std::strcmp(suite, "keys") == 0) {
        WindowKeysSetup setup;
        return runQuickSuite(argc, argv, "keys", QUARRO_QML_TESTS_DIR "/keys", &setup);
    }

    QGuiApplication app(argc, argv);
    if (std::strcmp(suite, "window") == 0) return runWindowTest(argc, argv);
    if (std::strcmp(suite, "panel") == 0) return runPanelTest(argc, argv);
    if (std::strcmp(suite, "listmodel") == 0) return runKeyedListModelTest(argc, argv);
    if (std::strcmp(suite, "gametext") == 0) return runGameTextTest(argc, argv);
    if (std::strcmp(suite, "look") == 0) return runWindowLookTest(argc, argv);
    if (std::strcmp(suite, "layout") == 0) return runWindowLayoutTest(argc, argv);
    if (std::strcmp(suite, "trainrules") == 0) return runTrainFilterTest(argc, argv);
    if (std::strcmp(suite, "messages") == 0) return runQmlMessageWatchTest(argc, argv);
    return 2;
}

#include "window_tests_main.moc"
