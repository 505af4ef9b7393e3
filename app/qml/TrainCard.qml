import QtQuick
import QtQuick.Controls

// One train of the list: name, speed and position; a click chooses it.
Rectangle {
    id: trainCard

    required property var modelData
    required property string selectedTrainId
    readonly property bool chosen: modelData.id === selectedTrainId
    // The keyboard is on this card.
    property bool keyboardCurrent: false

    signal picked(var train)

    // What a click does; the keyboard's Return and Space do the same.
    function pick() {
        trainCard.picked(trainCard.modelData)
    }

    height: Style.trainCardHeight
    radius: Style.trainCardRadius
    color: trainCard.chosen ? Style.chosenTrainCard : Style.trainCard
    border.color: trainCard.chosen ? Style.chosenTrainCardBorder : Style.trainCardBorder

    Column {
        anchors.fill: parent
        anchors.margins: Style.trainCardMargin
        spacing: Style.trainCardLineSpacing
        Label {
            width: parent.width
            text: trainCard.modelData.name || trainCard.modelData.id
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Style.trainNameType
            font.bold: true
            color: Style.trainName
        }
        Label {
            text: trainCard.modelData.speedAvailable && !trainCard.modelData.speedDefaulted
                  ? Style.speedText(trainCard.modelData.speed, 1)
                  : "Vitesse non mesurée"
            font.pixelSize: Style.speedType
            color: Style.speed
        }
        Label {
            text: trainCard.modelData.positioned
                  ? "Voie …" + trainCard.modelData.track.slice(-8)
                  : "Non localisé dans les états validés"
            font.pixelSize: Style.captionType
            color: Style.trainPosition
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: trainCard.pick()
    }
    FocusMark {
        visible: trainCard.keyboardCurrent
        radius: Math.max(0, trainCard.radius - Style.focusMarkInset)
    }
}
