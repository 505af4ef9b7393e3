/*
 * Builds fixtures for the map tests. It writes ids as the 16-digit hex texts the data carries and
 * encodes node lists as the binary geometry the item reads. It also builds snapshot entries for
 * trains and spans, creates items of a given size and renders them. A nearest-colour classifier
 * reads rendered pixels back as palette colours.
 */
#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"

#include <QtGui/QPainter>

#include <array>
#include <cstring>
#include <limits>

namespace quarro {

QString idText(std::uint64_t id) {
    // Upper-case hex padded to 16 digits, so id 0x51 becomes "0000000000000051".
    return QString::number(id, 16).rightJustified(16, QLatin1Char('0')).toUpper();
}

// Each node becomes 40 bytes: id, the two links, x and y, each 8 bytes copied in host byte order.
QByteArray encodeNodes(const std::vector<SdkTrackNode>& nodes) {
    QByteArray bytes;
    for (const SdkTrackNode& node : nodes) {
        char record[40];
        std::memcpy(record, &node.id, 8);
        std::memcpy(record + 8, &node.linkA, 8);
        std::memcpy(record + 16, &node.linkB, 8);
        std::memcpy(record + 24, &node.x, 8);
        std::memcpy(record + 32, &node.y, 8);
        bytes.append(record, sizeof record);
    }
    return bytes;
}

SdkTrackNode nodeAt(std::uint64_t id, QPointF itemPoint, QSizeF itemSize, std::uint64_t linkA,
                    std::uint64_t linkB) {
    // Inverts a scale-1 view centred on the world origin, with the item centre at the origin and y
    // pointing up; in a 201 by 201 item, (60.5, 20.5) becomes world (-40, 80).
    return {id, linkA, linkB, itemPoint.x() - itemSize.width() / 2,
            -(itemPoint.y() - itemSize.height() / 2)};
}

QVariantMap liveData(const std::vector<SdkTrackNode>& nodes) {
    return {{quarro::key::Live, true}, {quarro::key::MapGeometry, encodeNodes(nodes)}};
}

QVariantMap trainEntry(const QString& id, const QString& name, std::uint64_t track, double fraction,
                       bool positioned) {
    return {{quarro::key::Id, id},
            {quarro::key::Name, name},
            {quarro::key::Positioned, positioned},
            {quarro::key::Track, idText(track)},
            {quarro::key::Fraction, fraction}};
}

QVariantMap spanEntry(std::uint64_t train, std::uint64_t track) {
    // Every span covers the middle half of its track, from 0.25 to 0.75.
    return {{quarro::key::Train, idText(train)},
            {quarro::key::Track, idText(track)},
            {quarro::key::Begin, 0.25},
            {quarro::key::End, 0.75}};
}

std::unique_ptr<MapItem> makeItem(QSizeF size) {
    auto item = std::make_unique<MapItem>();
    item->setSize(size);
    return item;
}

QImage textOnBackground(QSize size, QPointF baseline, const QString& text, const QColor& color,
                        const QFont* font) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette::background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (font != nullptr) painter.setFont(*font);
    painter.setPen(color);
    painter.drawText(baseline, text);
    return image;
}

QImage render(MapItem& item) {
    QImage image(static_cast<int>(item.width()), static_cast<int>(item.height()),
                 QImage::Format_ARGB32_Premultiplied);
    // Magenta is not among the map's colours, so pixels the item leaves unpainted stay visible.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    return image;
}

QColor nearestColor(const QImage& image, QPoint pixel) {
    static const std::array<QColor, 12> colors{
        palette::background,  palette::link,       palette::junction, palette::path,
        palette::reservation, palette::occupation, palette::train,    palette::selectedTrain,
        palette::label,       palette::signal,     palette::marker,   palette::picture};
    const QColor seen = image.pixelColor(pixel);
    QColor best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const QColor& color : colors) {
        const int dr = seen.red() - color.red();
        const int dg = seen.green() - color.green();
        const int db = seen.blue() - color.blue();
        // Squared RGB distance with alpha ignored; on a tie the strict comparison keeps the colour
        // listed first.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = color;
        }
    }
    return best;
}

int countNear(const QImage& image, const QRect& area, const QColor& color) {
    int count = 0;
    // The area is clipped to the image first, so a rectangle reaching past the image counts only
    // the pixels it really holds.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (nearestColor(image, {x, y}) == color) ++count;
        }
    }
    return count;
}

}  // namespace quarro
