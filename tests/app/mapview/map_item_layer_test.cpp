#include "map_fixtures.h"
#include "map_item_probe.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quarro {

namespace {

const QSizeF layerItemSize{901, 1203};
const QColor linkColor{"#a6b8ad"};
const QColor junctionColor{"#d3a873"};

struct Network {
    std::vector<SdkTrackNode> nodes;
    std::vector<std::pair<QPointF, QPointF>> links;
    std::vector<QPointF> junctions;
};

// A long chain wandering in short steps over the item (and a little past its edges), with
// junctions where three short spurs name a track of the chain.
Network wanderingNetwork() {
    Network network;
    std::uint32_t seed = 12345;
    const auto step = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / (1u << 24) * 16 - 8;
    };
    QPointF point(450.5, 600.5);
    const std::uint64_t chain = 30000;
    for (std::uint64_t i = 1; i <= chain; ++i) {
        const QPointF next(std::clamp(point.x() + step(), -10.0, 910.0),
                           std::clamp(point.y() + step(), -10.0, 1212.0));
        network.nodes.push_back(nodeAt(i, next, layerItemSize, i + 1 <= chain ? i + 1 : 0));
        if (i > 1) network.links.emplace_back(point, next);
        point = next;
    }
    for (std::uint64_t hub = 500; hub <= chain; hub += 997) {
        const QPointF centre = QPointF(network.nodes[hub - 1].x, -network.nodes[hub - 1].y) +
                               QPointF(layerItemSize.width() / 2, layerItemSize.height() / 2);
        for (int spur = 0; spur < 3; ++spur) {
            const QPointF end = centre + QPointF(12 * (spur - 1), 14);
            network.nodes.push_back(nodeAt(chain + hub * 4 + static_cast<std::uint64_t>(spur), end,
                                           layerItemSize, hub));
            network.links.emplace_back(end, centre);
        }
        network.junctions.push_back(centre);
    }
    return network;
}

// The layer as the map describes it, every link and dot drawn in turn on one painter.
QImage drawnInTurn(const Network& network) {
    QImage image(layerItemSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(palette::background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QBrush(linkColor), 1.3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (const auto& [a, b] : network.links) painter.drawLine(a, b);
    painter.setPen(QPen(QBrush(junctionColor), 1.4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(palette::background);
    for (const QPointF& centre : network.junctions)
        painter.drawEllipse(QRectF(centre.x() - 3, centre.y() - 3, 6, 6));
    return image;
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The layer hands its links to the painter in batches, after testing their reach with plain
// comparisons; the picture must be the one of each link drawn on its own.
TEST(MapItemLayer, LargeNetworkLooksDrawnInTurn) {
    const Network network = wanderingNetwork();
    auto item = makeItem(layerItemSize);
    MapItemProbe(*item).setView(0, 0, 1);
    item->setSnapshotData(liveData(network.nodes));
    const QImage layer = render(*item);
    const QImage expected = drawnInTurn(network);
    EXPECT_LE(largestDifference(layer, expected), 2);
    EXPECT_GT(countNear(layer, layer.rect(), palette::link), 100000);
    EXPECT_GT(countNear(layer, layer.rect(), palette::junction),
              10 * static_cast<int>(network.junctions.size()));
}

}  // namespace

}  // namespace quarro
