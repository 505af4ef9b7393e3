pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// One track segment: its heading and a rail carrying its signals and trains at their fractions.
Rectangle {
    id: segment

    required property var modelData
    required property string selectedTrack
    required property real signalSize
    required property bool highContrast
    // The keyboard is on this card.
    property bool keyboardCurrent: false

    signal signalChosen(string id)

    height: Style.segmentCardHeight
    radius: Style.segmentCardRadius
    color: Style.segmentCard
    border.color: segment.modelData.id === segment.selectedTrack ? Style.selectedSegmentBorder : Style.segmentBorder

    Row {
        x: Style.segmentHeadingInset
        y: Style.segmentHeadingInset
        spacing: Style.segmentHeadingSpacing
        Label {
            text: "VOIE " + segment.modelData.id
            textFormat: Text.PlainText
            font.family: Style.trackIdFontFamily
            font.pixelSize: Style.smallType
            color: Style.trackId
        }
        Label {
            text: segment.modelData.station
            textFormat: Text.PlainText
            font.pixelSize: Style.smallType
            color: Style.stationName
        }
        Label {
            text: Style.speedText(segment.modelData.limit, 0)
            font.pixelSize: Style.smallType
            color: Style.hint
        }
    }

    // The signals and trains sit on the rail at their fractions of its width.
    Item {
        id: rail
        x: Style.railInset
        y: Style.railTop
        width: segment.width - 2 * Style.railInset
        height: Style.railHeight

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: segment.highContrast ? Style.highContrastRailLineHeight : Style.railLineHeight
            color: Style.rail
        }
        Rectangle {
            x: 0
            y: -5
            width: 2
            height: 18
            color: Style.railEnd
        }
        Rectangle {
            x: rail.width - 2
            y: -5
            width: 2
            height: 18
            color: Style.railEnd
        }
        Repeater {
            model: segment.modelData.signals
            delegate: SignalSymbol {
                railWidth: rail.width
                size: segment.signalSize
                highContrast: segment.highContrast
                onChosen: id => segment.signalChosen(id)
            }
        }
        Repeater {
            model: segment.modelData.trains
            delegate: TrainMarker {
                railWidth: rail.width
            }
        }
    }
    FocusMark {
        visible: segment.keyboardCurrent
        radius: Math.max(0, segment.radius - Style.focusMarkInset)
    }
}
