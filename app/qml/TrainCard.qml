import QtQuick
import QtQuick.Controls

// One train of the list: name, speed and position; a click selects it.
Rectangle {
    id: trainCard
    required property var modelData
    readonly property bool chosen: modelData.id === window.live.selectedTrainId

    width: ListView.view.width
    height: 92
    radius: 6
    color: chosen ? theme.chosenTrainCard : theme.trainCard
    border.color: chosen ? theme.chosenTrainCardBorder : theme.trainCardBorder

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        Label {
            width: parent.width
            text: trainCard.modelData.name || trainCard.modelData.id
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 14
            font.bold: true
            color: theme.trainName
        }
        Label {
            text: trainCard.modelData.speedAvailable && !trainCard.modelData.speedDefaulted
                  ? trainCard.modelData.speed.toFixed(1) + " km/h"
                  : "Vitesse non mesurée"
            font.pixelSize: 16
            color: theme.speed
        }
        Label {
            text: trainCard.modelData.positioned
                  ? "Voie …" + trainCard.modelData.track.slice(-8)
                  : "Non localisé dans les états validés"
            font.pixelSize: 10
            color: theme.trainPosition
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: window.chooseTrain(trainCard.modelData)
    }
}
