#pragma once

// The application's window, loaded from its module against the doubles, offscreen.

#include "window_doubles.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

// Registers what the window imports, its map as the double, and the controls' style, once.
void prepareWindowTypes();

// Loads the window from its module into `engine` with these initial properties and shows it.
// Without a window, answers null and what the engine reported in `errors`.
QQuickWindow* loadWindow(QQmlApplicationEngine& engine, const QVariantMap& properties,
                         QString& errors);

class WindowFixture {
public:
    explicit WindowFixture(const QVariantMap& first);
    ~WindowFixture();

    // Null when the window did not come up; loadErrors() then says why.
    QQuickWindow* window() const { return root; }
    QString loadErrors() const { return errors; }
    RailMapDouble* map() const { return RailMapDouble::latest; }

    // Items are searched among the visible ones, in tree order.
    QQuickItem* named(const QString& objectName) const;
    QQuickItem* withText(const QString& text) const;
    QQuickItem* textStartingWith(const QString& prefix) const;
    QQuickItem* withProperty(const char* name, const QVariant& value) const;
    // The text of the first visible text item that follows `caption` in tree order.
    QString textAfter(const QString& caption) const;
    QStringList visibleTexts() const;
    QList<QQuickItem*> textsContaining(const QString& part) const;

    void click(QQuickItem* item, QPointF at = {-1, -1});
    void publish(const QVariantMap& map);
    // Lets queued layout and polish work settle.
    void settle();

    BackendDouble backend;
    UpdaterDouble updater;

private:
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* root = nullptr;
    QString errors;
};

// The suites that show the window derive from this: when the window does not come up, the whole
// suite fails at its start with the engine's errors, before a test reaches for the window.
class WindowSuite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
};

// Whether an item is of a QML or C++ type whose class name holds `className`.
bool isA(const QQuickItem* item, const char* className);

// Prepared data maps, built with the keys and types the pipeline publishes.
namespace maps {
QVariantMap train(const QString& id, const QString& name, const QString& track, double speed);
QVariantMap signal(const QString& id, const QString& kind, double fraction,
                   const QString& textureUrl = {});
QVariantMap track(const QString& id, const QString& station, const QVariantList& signalList,
                  const QVariantList& trainList = {});
QVariantMap status(const QString& text);
QVariantMap live(const QVariantList& trainList, const QVariantList& trackList);
// Three trains (one unpositioned, one without name), two stations, two tracks with signals.
QVariantMap network();
}  // namespace maps
