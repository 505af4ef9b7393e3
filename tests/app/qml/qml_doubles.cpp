#include "qml_doubles.h"

#include "qml_message_watch.h"
#include "window_fixture.h"

#include <QCryptographicHash>
#include <QImage>
#include <QQuickWindow>

void QmlDoubles::publish(const QVariantMap& map) { backend.publish(map); }

QStringList QmlDoubles::takeBackendCalls() { return backend.log.take(); }

QStringList QmlDoubles::takeMapCalls() {
    return RailMapDouble::latest ? RailMapDouble::latest->log.take() : QStringList();
}

void QmlDoubles::setMapHits(const QVariantList& hits) {
    if (RailMapDouble::latest) RailMapDouble::latest->hits = hits;
}

QStringList QmlDoubles::takeQmlMessages() { return qml_messages::take(); }

QString QmlDoubles::lookOf(QQuickItem* item) const {
    if (!item || !item->window()) return {};
    const QImage window = item->window()->grabWindow();
    const QRectF area = item->mapRectToScene(item->boundingRect());
    const qreal scale = window.devicePixelRatio();
    const QImage picture =
        window.copy(QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect());
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (int y = 0; y < picture.height(); ++y)
        digest.addData(QByteArrayView(picture.constScanLine(y), picture.width() * 4));
    return QString::fromLatin1(digest.result().toHex());
}

QVariantMap QmlDoubles::train(const QString& id, const QString& name, const QString& track,
                              double speed) const {
    return maps::train(id, name, track, speed);
}

QVariantMap QmlDoubles::track(const QString& id, const QString& station,
                              const QVariantList& trains) const {
    return maps::track(id, station, {}, trains);
}

QVariantMap QmlDoubles::live(const QVariantList& trains, const QVariantList& tracks) const {
    return maps::live(trains, tracks);
}

QVariantMap QmlDoubles::status(const QString& text) const { return maps::status(text); }

QVariantMap QmlDoubles::network() const { return maps::network(); }
