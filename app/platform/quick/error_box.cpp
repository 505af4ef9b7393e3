#include "platform/error_box.h"

#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <memory>

namespace quarro {

// Without the platform's message box, a small window of our own, on an engine of its own: the
// application's engine does not exist yet when the library binding fails.
void showErrorBox(const QString& caption, const QString& text) {
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/quarro/platform/ErrorBox.qml")));
    const std::unique_ptr<QObject> box(component.createWithInitialProperties(
        {{QStringLiteral("caption"), caption}, {QStringLiteral("message"), text}}));
    if (!box) return;
    QEventLoop loop;
    QObject::connect(box.get(), SIGNAL(dismissed()), &loop, SLOT(quit()));
    loop.exec();
}

}  // namespace quarro
