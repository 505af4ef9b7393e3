#pragma once

// The values the window shares with the program's C++ code, read from where that code keeps them
// so that the two cannot drift apart: the map's background and selection colours and the type
// family; the signal pictures' first edge and the range the slider sets it in; the map's zoom
// step for the mouse wheel; and the library version the program requires. Style passes the look on
// to the window's files. QML knows the object as the singleton SharedValues of the window's module.

#include "mapview/map_style.h"
#include "mapview/signal_size.h"
#include "mapview/wheel_step.h"
#include "pipeline/sdk_version.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarro {

// The edge of signal pictures in item pixels: its first value and the range the slider sets it
// in, to which the map clamps it.
struct SignalSizeRange {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(double smallest MEMBER smallest CONSTANT)
    Q_PROPERTY(double largest MEMBER largest CONSTANT)
    Q_PROPERTY(double initial MEMBER initial CONSTANT)

public:
    double smallest = signal_size::smallest;
    double largest = signal_size::largest;
    double initial = signal_size::initial;
};

class SharedValues : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor mapBackground READ mapBackground CONSTANT)
    // The selected train's reservations on the map.
    Q_PROPERTY(QColor mapSelection READ mapSelection CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(quarro::SignalSizeRange signalSize READ signalSize CONSTANT)
    // The map zooms in by it for a wheel step towards the screen, out by its inverse.
    Q_PROPERTY(double wheelZoomStep READ wheelZoomStep CONSTANT)
    // "<major>.<minor>" of the library the program requires.
    Q_PROPERTY(QString requiredSdkVersion READ requiredSdkVersion CONSTANT)

public:
    QColor mapBackground() const { return mapstyle::background; }
    QColor mapSelection() const { return mapstyle::reservation; }
    QString fontFamily() const { return mapstyle::fontFamily; }
    SignalSizeRange signalSize() const { return {}; }
    double wheelZoomStep() const { return quarro::wheelZoomStep; }
    QString requiredSdkVersion() const { return quarro::requiredSdkVersion(); }
};

}  // namespace quarro
