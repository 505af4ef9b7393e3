#pragma once

// The window's suites fail on any QML warning or script error printed while they run: a binding
// that reads what is not there, a handler that throws, a layout that refuses an item. A message
// counts when it comes from a QML or script file (its source location), under the QML engine's
// own categories, or as a report of an engine the watch was given.

#include <QRegularExpression>
#include <QStringList>

class QObject;
class QQmlEngine;

namespace qml_messages {

// Puts the watch in front of the message handler in place now, passing every message on to it.
// Qt's test log installs a handler of its own when a suite starts, which passes nothing on: so
// the watch goes in front again once a suite's log has started.
void watch();
void unwatch();
// What this engine reports is recorded too, whichever handler prints messages meanwhile.
void watchEngine(QQmlEngine* engine);
// The messages recorded since the last call, each once, in the order they came first.
QStringList take();

// A message a test provokes on purpose (a picture that cannot be decoded, say): while this lives,
// the first QML message that matches is neither printed nor counted, and the test fails when none
// came.
class Expected {
public:
    explicit Expected(const QRegularExpression& pattern);
    ~Expected();
    Expected(const Expected&) = delete;
    Expected& operator=(const Expected&) = delete;

private:
    QRegularExpression pattern;
};

// Runs a Qt Test suite with the watch in front of its log; any message recorded meanwhile fails
// the suite, after the list of them.
int runSuite(QObject* suite, int argc, char** argv);
// A suite's result given what was recorded while it ran (the recorded messages are printed).
int verdict(int failures);

}  // namespace qml_messages
