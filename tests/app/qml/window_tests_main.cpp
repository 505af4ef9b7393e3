// One program for the window's tests, since it carries the window's compiled module; the first
// argument names the suite: window, panel, listmodel, gametext, look, layout, trainrules (the
// train filter) or trainfilter (the module's script that hands it to QML). The rest goes to the
// suite.

#include "train_filter_cases.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <cstring>

namespace {

// The script's suite finds the table of cases in its engine.
class TrainFilterSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        const TrainFilterCases table = readTrainFilterCases();
        engine->rootContext()->setContextProperty(
            QStringLiteral("trainFilterTable"),
            QVariantMap{{"cases", table.cases}, {"error", table.error}});
    }
};

}  // namespace

int runWindowTest(int argc, char** argv);
int runPanelTest(int argc, char** argv);
int runKeyedListModelTest(int argc, char** argv);
int runGameTextTest(int argc, char** argv);
int runWindowLookTest(int argc, char** argv);
int runWindowLayoutTest(int argc, char** argv);
int runTrainFilterTest(int argc, char** argv);

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* suite = argv[1];
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (std::strcmp(suite, "trainfilter") == 0) {
        TrainFilterSetup setup;
        return quick_test_main_with_setup(argc, argv, "trainfilter", QUARRO_QML_TESTS_DIR, &setup);
    }

    QGuiApplication app(argc, argv);
    if (std::strcmp(suite, "window") == 0) return runWindowTest(argc, argv);
    if (std::strcmp(suite, "panel") == 0) return runPanelTest(argc, argv);
    if (std::strcmp(suite, "listmodel") == 0) return runKeyedListModelTest(argc, argv);
    if (std::strcmp(suite, "gametext") == 0) return runGameTextTest(argc, argv);
    if (std::strcmp(suite, "look") == 0) return runWindowLookTest(argc, argv);
    if (std::strcmp(suite, "layout") == 0) return runWindowLayoutTest(argc, argv);
    if (std::strcmp(suite, "trainrules") == 0) return runTrainFilterTest(argc, argv);
    return 2;
}

#include "window_tests_main.moc"
