#include "qml_message_watch.h"

#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace qml_messages {

namespace {

// Read by whichever thread prints a message.
std::atomic<QtMessageHandler> passedOn = nullptr;
bool watching = false;
QMutex recordLock;
QStringList recorded;
QList<QRegularExpression> expected;

void record(const QString& message) {
    const QMutexLocker locker(&recordLock);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i].match(message).hasMatch()) {
            expected.removeAt(i);
            return;
        }
    }
    if (!recorded.contains(message)) recorded << message;
}

bool endsWith(const char* text, const char* end) {
    const std::size_t length = std::strlen(text);
    const std::size_t endLength = std::strlen(end);
    return length >= endLength && std::strcmp(text + length - endLength, end) == 0;
}

bool fromQml(const QMessageLogContext& context) {
    if (context.file && (endsWith(context.file, ".qml") || endsWith(context.file, ".js") ||
                         endsWith(context.file, ".mjs")))
        return true;
    const char* category = context.category ? context.category : "";
    return std::strcmp(category, "qml") == 0 || std::strcmp(category, "js") == 0 ||
           std::strncmp(category, "qt.qml", 6) == 0;
}

QString located(const QMessageLogContext& context, const QString& message) {
    if (!context.file || message.startsWith(QString::fromUtf8(context.file))) return message;
    return QStringLiteral("%1:%2: %3")
        .arg(QString::fromUtf8(context.file))
        .arg(context.line)
        .arg(message);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml(context))
        record(located(context, message));
    if (const QtMessageHandler next = passedOn.load()) next(type, context, message);
}

}  // namespace

void watch() {
    const QtMessageHandler previous = qInstallMessageHandler(&handle);
    if (previous != &handle) passedOn = previous;
    watching = true;
}

void unwatch() {
    if (!watching) return;
    qInstallMessageHandler(passedOn);
    passedOn = nullptr;
    watching = false;
}

void watchEngine(QQmlEngine* engine) {
    QObject::connect(engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) record(error.toString());
    });
}

QStringList take() {
    const QMutexLocker locker(&recordLock);
    return std::exchange(recorded, {});
}

Expected::Expected(const QRegularExpression& pattern) : pattern(pattern) {
    QTest::ignoreMessage(QtWarningMsg, pattern);
    const QMutexLocker locker(&recordLock);
    expected << pattern;
}

Expected::~Expected() {
    const QMutexLocker locker(&recordLock);
    expected.removeOne(pattern);
}

int verdict(int failures) {
    const QStringList messages = take();
    if (messages.isEmpty()) return failures;
    std::fprintf(stderr, "FAIL: %d QML warning(s) or script error(s) were printed:\n",
                 int(messages.size()));
    for (const QString& message : messages) std::fprintf(stderr, "  %s\n", qPrintable(message));
    return failures + 1;
}

int runSuite(QObject* suite, int argc, char** argv) {
    QTest::qInit(suite, argc, argv);
    watch();
    const int failures = QTest::qRun();
    unwatch();
    QTest::qCleanup();
    return verdict(failures);
}

}  // namespace qml_messages
