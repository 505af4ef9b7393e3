#include "selftest/window_grab.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace quarro {

bool saveWindowGrab(const QQmlApplicationEngine& engine, const QString& path) {
    const QList<QObject*> roots = engine.rootObjects();
    if (roots.isEmpty()) return false;
    auto* window = qobject_cast<QQuickWindow*>(roots.first());
    if (!window) return false;
    return window->grabWindow().save(path);
}

}  // namespace quarro
