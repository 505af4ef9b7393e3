import QtQuick
import QtQuick.Controls

// One track segment: its heading and a rail carrying its signals and trains at their fractions.
Rectangle {
    id: segment

    required property var modelData
    required property string selectedTrack
    required property real signalSize
    required property bool highContrast

    signal signalChosen(string id)

    height: Style.segmentCardHeight
    radius: Style.segmentCardRadius
    color: Style.segmentCard
    border.color: segment.modelData.id === segment.selectedTrack ? Style.selectedSegmentBorder : Style.segmentBorder

    Row {
        x: 12
        y: 12
        spacing: 16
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
            text: segment.modelData.limit.toFixed(0) + " km/h"
            font.pixelSize: Style.smallType
            color: Style.hint
        }
    }

    // The signals and trains take the rail and the card's choices from their parent, the rail;
    // a parent they no longer have on their way out reads as nothing.
    SegmentRail {
        id: rail
        x: 52
        y: 132
        width: segment.width - 104
        height: 8
        signalSize: segment.signalSize
        highContrast: segment.highContrast

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: segment.highContrast ? 6 : 3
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
                railWidth: (parent as SegmentRail)?.width ?? 0
                size: (parent as SegmentRail)?.signalSize ?? 0
                highContrast: (parent as SegmentRail)?.highContrast ?? false
                onChosen: id => segment.signalChosen(id)
            }
        }
        Repeater {
            model: segment.modelData.trains
            delegate: TrainMarker {
                railWidth: (parent as SegmentRail)?.width ?? 0
            }
        }
    }
}
