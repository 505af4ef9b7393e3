// The map's geometry as it arrives in a data map, bytes from outside: decoding it into nodes,
// counting their links, fitting the view, hit testing, focusing and painting never crash and
// never read outside the bytes, whatever ids, links and coordinates they hold.

#include <QtCore/QByteArray>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data_map_keys.h"
#include "map_item.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The map item needs a GUI application, never a screen; it lives for the whole run.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "geometry_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

QString hexId(std::uint64_t id) {
    return QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0')).toUpper();
}

// A train on the track of the first whole record, selected, so that hit testing, focusing and
// painting all look that track up.
QVariantMap dataMapOf(const QByteArray& geometry) {
    QVariantMap map{{quarro::key::MapGeometry, geometry}};
    if (static_cast<std::size_t>(geometry.size()) < sizeof(SdkTrackNode)) return map;
    std::uint64_t firstTrack = 0;
    std::memcpy(&firstTrack, geometry.constData(), sizeof firstTrack);
    const QVariantMap train{{quarro::key::Positioned, true},
                            {quarro::key::Track, hexId(firstTrack)}};
    map.insert(quarro::key::Trains, QVariantList{train});
    map.insert(quarro::key::SelectedTrackId, hexId(firstTrack));
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureApplication();
    const QByteArray geometry =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MapItem item;
    item.setSize(QSizeF(kWidth, kHeight));
    item.setSnapshotData(dataMapOf(geometry));
    item.trainsAt(kWidth / 2.0, kHeight / 2.0);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    item.paint(&painter);
    item.focusTrain();
    item.paint(&painter);
    return 0;
}
