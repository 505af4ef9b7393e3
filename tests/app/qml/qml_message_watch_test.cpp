// The watch that fails the window's suites on QML warnings and script errors: what it counts,
// what it leaves to the suite, and the messages a test expects.

#include "qml_message_watch.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

namespace {

// Creates an object from QML text and emits its signal `poke`, whose handler does what `handler`
// says.
void runHandler(QQmlEngine& engine, const QByteArray& handler) {
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject {\n  signal poke\n  onPoke: { " + handler + " }\n}\n",
                      QUrl(QStringLiteral("file:///watched/Poked.qml")));
    const std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QMetaObject::invokeMethod(object.get(), "poke");
}

Q_LOGGING_CATEGORY(outsideQml, "quarro.test")

}  // namespace

class QmlMessageWatchTest : public QObject {
    Q_OBJECT

private slots:
    void init() { qml_messages::take(); }
    void countsAScriptErrorWithItsPlace();
    void countsWhatScriptsWarn();
    void leavesMessagesFromOutsideQmlAlone();
    void anExpectedMessageIsNotCounted();
    void takesEachMessageOnce();
};

void QmlMessageWatchTest::countsAScriptErrorWithItsPlace() {
    QQmlEngine engine;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TypeError"));
    runHandler(engine, "const entries = []; console.log(entries[3].id)");
    const QStringList recorded = qml_messages::take();
    QCOMPARE(recorded.size(), 1);
    QVERIFY2(recorded[0].startsWith("file:///watched/Poked.qml:4: TypeError: "),
             qPrintable(recorded[0]));
}

void QmlMessageWatchTest::countsWhatScriptsWarn() {
    QQmlEngine engine;
    QTest::ignoreMessage(QtWarningMsg, "careful");
    QTest::ignoreMessage(QtCriticalMsg, "broken");
    runHandler(engine, "console.warn('careful'); console.error('broken'); console.log('fine')");
    QCOMPARE(qml_messages::take(), (QStringList{"file:///watched/Poked.qml:4: careful",
                                                "file:///watched/Poked.qml:4: broken"}));
}

void QmlMessageWatchTest::leavesMessagesFromOutsideQmlAlone() {
    QTest::ignoreMessage(QtWarningMsg, "a plain warning");
    QTest::ignoreMessage(QtWarningMsg, "a warning of another category");
    qWarning("a plain warning");
    qCWarning(outsideQml, "a warning of another category");
    QCOMPARE(qml_messages::take(), QStringList());
}

void QmlMessageWatchTest::anExpectedMessageIsNotCounted() {
    QQmlEngine engine;
    {
        const qml_messages::Expected expected(QRegularExpression("first"));
        QTest::ignoreMessage(QtWarningMsg, "first");
        runHandler(engine, "console.warn('first'); console.warn('first')");
    }
    QCOMPARE(qml_messages::take(), QStringList{"file:///watched/Poked.qml:4: first"});
}

void QmlMessageWatchTest::takesEachMessageOnce() {
    QQmlEngine engine;
    QTest::ignoreMessage(QtWarningMsg, "again");
    QTest::ignoreMessage(QtWarningMsg, "again");
    runHandler(engine, "console.warn('again'); console.warn('again')");
    QCOMPARE(qml_messages::take().size(), 1);
    QCOMPARE(qml_messages::take(), QStringList());
}

int runQmlMessageWatchTest(int argc, char** argv) {
    QmlMessageWatchTest test;
    return qml_messages::runSuite(&test, argc, argv);
}
#include "qml_message_watch_test.moc"
