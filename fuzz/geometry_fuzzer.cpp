// The map's geometry as it arrives in a data map, bytes from outside: decoding it into nodes,
// counting their links, fitting the view, hit testing, focusing and painting never crash and
// never read outside the bytes, whatever ids, links and coordinates they hold. Every track
// carries one to four signals showing a picture, so that the pictures' placement and its map
// of blocked corners meet the same points; the tail after the last whole record, when there
// is one, sets the signal size.

#include <QtCore/QByteArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pipeline/data_map_keys.h"
#include "mapview/map_item.h"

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

// A square and a wide picture, written once for the whole run.
struct Pictures {
    QTemporaryDir folder;
    QString square = folder.filePath(QStringLiteral("square.png"));
    QString wide = folder.filePath(QStringLiteral("wide.png"));

    Pictures() {
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(QColor(0x10, 0x30, 0xff));
        picture.save(square, "PNG");
        picture.scaled(64, 16).save(wide, "PNG");
    }
};

const Pictures& pictures() {
    static const Pictures written;
    return written;
}

// The id's low two bits give the number of signals of the track, its third bit the picture.
QVariantList signalsOf(const QByteArray& geometry) {
    QVariantList list;
    const std::size_t records = static_cast<std::size_t>(geometry.size()) / sizeof(SdkTrackNode);
    for (std::size_t i = 0; i < records; ++i) {
        std::uint64_t track = 0;
        std::memcpy(&track, geometry.constData() + i * sizeof(SdkTrackNode), sizeof track);
        const QVariantMap signal{
            {quarro::key::Track, hexId(track)},
            {quarro::key::StateAvailable, true},
            {quarro::key::Marker, (track & 8) != 0},
            {quarro::key::TexturePath, (track & 4) != 0 ? pictures().wide : pictures().square}};
        for (std::uint64_t copy = 0; copy <= (track & 3); ++copy) list.append(signal);
    }
    return list;
}

// From 24 to 96, the whole range the item keeps, with fractions.
double signalSizeOf(const QByteArray& geometry) {
    const std::size_t tail = static_cast<std::size_t>(geometry.size()) % sizeof(SdkTrackNode);
    if (tail == 0) return 64;
    const auto last = static_cast<unsigned char>(geometry.back());
    return 24 + last * (72.0 / 255);
}

// A train on the track of the first whole record, selected, so that hit testing, focusing and
// painting all look that track up.
QVariantMap dataMapOf(const QByteArray& geometry) {
    QVariantMap map{{quarro::key::MapGeometry, geometry},
                    {quarro::key::MapSignals, signalsOf(geometry)}};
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
    quarro::MapItem item;
    item.setSize(QSizeF(kWidth, kHeight));
    item.setSignalSize(signalSizeOf(geometry));
    item.setSnapshotData(dataMapOf(geometry));
    item.trainsAt(kWidth / 2.0, kHeight / 2.0);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    item.paint(&painter);
    item.focusTrain();
    item.paint(&painter);
    return 0;
}
