import QtQuick
import QtQuick.Controls

// One track segment: its heading and a rail carrying its signals and trains at their fractions.
Rectangle {
    id: segment
    required property var modelData

    width: ListView.view.width - 12
    height: 188
    radius: 5
    color: theme.segmentCard
    border.color: modelData.id === window.selectedTrack ? theme.selectedSegmentBorder : theme.segmentBorder

    Row {
        x: 12
        y: 12
        spacing: 16
        Label {
            text: "VOIE " + segment.modelData.id
            textFormat: Text.PlainText
            font.family: "Consolas"
            font.pixelSize: 11
            color: theme.trackId
        }
        Label {
            text: segment.modelData.station
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: theme.stationName
        }
        Label {
            text: segment.modelData.limit.toFixed(0) + " km/h"
            font.pixelSize: 11
            color: theme.hint
        }
    }

    Item {
        id: rail
        x: 52
        y: 132
        width: segment.width - 104
        height: 8

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: window.highContrast ? 6 : 3
            color: theme.rail
        }
        Rectangle {
            x: 0
            y: -5
            width: 2
            height: 18
            color: theme.railEnd
        }
        Rectangle {
            x: rail.width - 2
            y: -5
            width: 2
            height: 18
            color: theme.railEnd
        }
        Repeater {
            model: segment.modelData.signals
            delegate: SignalSymbol {
                railWidth: rail.width
            }
        }
        Repeater {
            model: segment.modelData.trains
            delegate: TrainMarker {
                railWidth: rail.width
            }
        }
    }
}
