#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QSizeF>

// Size at which a picture is shown for a signal size: fitted into a square of the whole
// pixels of that size, aspect ratio kept.
QSize signalTextureSize(QSize picture, double signalSize);

// Rectangle for a picture of the given shown size belonging to the signal at point: the
// first of the candidate places around it that lies wholly in the area and keeps clear of
// every picture already placed, or the last candidate when none does.
QRectF placeSignalTexture(QPointF point, QSize shown, double signalSize, QSizeF area,
                          const QList<QRectF> &placed);
