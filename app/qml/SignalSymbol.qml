import QtQuick
import QtQuick.Controls

// A signal on the rail: the game's texture, or a drawn symbol while no texture is ready.
// Coordinates are relative to the point on the rail's top edge.
Item {
    id: symbol
    required property var modelData
    required property real railWidth
    required property real size
    required property bool highContrast
    readonly property real symbolBorder: symbol.highContrast ? Style.highContrastSymbolBorder : Style.symbolBorder

    signal chosen(string id)

    x: symbol.modelData.fraction * symbol.railWidth
    y: 0

    Image {
        id: texture
        x: -symbol.size / 2
        y: -4 - symbol.size
        width: symbol.size
        height: symbol.size
        source: symbol.modelData.textureUrl
        sourceSize.width: 192
        sourceSize.height: 192
        fillMode: Image.PreserveAspectFit
        asynchronous: false
    }
    Item {
        visible: texture.status !== Image.Ready

        Rectangle {
            x: 0
            y: -13
            width: 2
            height: 17
            color: Style.mast
        }
        Rectangle {
            x: -7
            y: -28
            width: 16
            height: 16
            color: Style.segmentCard
            border.width: symbol.symbolBorder
            border.color: symbol.modelData.balise ? Style.baliseSymbol : Style.signalSymbol
            radius: symbol.modelData.balise || symbol.modelData.marker ? 0 : 8
            rotation: symbol.modelData.balise ? 45 : 0
        }
        Label {
            x: -4
            y: -28
            height: 16
            verticalAlignment: Text.AlignVCenter
            visible: symbol.modelData.marker
            text: "M"
            font.pixelSize: Style.bodyType
            color: Style.markerSymbol
        }
        Label {
            x: -18
            y: -46
            text: symbol.modelData.aspect
            textFormat: Text.PlainText
            font.pixelSize: Style.aspectType
            color: Style.rail
        }
    }
    MouseArea {
        id: pointer
        x: -symbol.size / 2
        y: -4 - symbol.size
        width: symbol.size
        height: symbol.size + 12
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: symbol.chosen(symbol.modelData.id)
        PlainToolTip {
            visible: pointer.containsMouse
            text: symbol.modelData.kind + "\n" + symbol.modelData.id + "\n" + symbol.modelData.aspect
                  + " · sens " + symbol.modelData.direction + "\n" + symbol.modelData.specificState
        }
    }
}
