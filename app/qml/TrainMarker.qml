import QtQuick
import QtQuick.Controls

// A train on the rail: body at its fraction, name below, speed above.
Item {
    id: marker
    required property var modelData
    required property real railWidth

    x: modelData.fraction * railWidth
    y: 0

    Rectangle {
        x: -13
        y: -5
        width: 26
        height: 13
        radius: 2
        color: theme.trainBody
        border.color: theme.trainBodyBorder
    }
    Label {
        x: -48
        y: 17
        width: 96
        horizontalAlignment: Text.AlignHCenter
        text: marker.modelData.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 11
        font.bold: true
        color: theme.trainLabel
    }
    Label {
        x: -45
        y: -57
        width: 90
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 11
        color: theme.speed
        text: !marker.modelData.speedAvailable || marker.modelData.speedDefaulted
              ? "Vitesse inconnue"
              : (marker.modelData.direction > 0 ? "→ " : "← ") + marker.modelData.speed.toFixed(1) + " km/h"
    }
}
