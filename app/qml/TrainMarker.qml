import QtQuick
import QtQuick.Controls

// A train on the rail: body at its fraction, name below, speed above.
Item {
    id: marker
    required property var modelData
    required property real railWidth

    x: marker.modelData.fraction * marker.railWidth
    y: 0

    Rectangle {
        x: -13
        y: -5
        width: 26
        height: 13
        radius: 2
        color: Style.trainBody
        border.color: Style.trainBodyBorder
    }
    Label {
        x: -48
        y: 17
        width: 96
        horizontalAlignment: Text.AlignHCenter
        text: marker.modelData.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Style.smallType
        font.bold: true
        color: Style.trainLabel
    }
    Label {
        x: -45
        y: -57
        width: 90
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Style.smallType
        color: Style.speed
        text: !marker.modelData.speedAvailable || marker.modelData.speedDefaulted
              ? "Vitesse inconnue"
              : (marker.modelData.direction > 0 ? "→ " : "← ") + Style.speedText(marker.modelData.speed, 1)
    }
}
