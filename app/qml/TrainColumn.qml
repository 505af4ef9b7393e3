import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The search field and filters over the train list, and the read-only note below it.
Rectangle {
    property alias search: trainSearch
    property alias location: locationFilter
    property alias motion: motionFilter

    function showFirstTrain() {
        trainList.positionViewAtBeginning()
    }

    Layout.preferredWidth: 290
    Layout.fillHeight: true
    color: theme.trainColumn
    radius: 8
    border.color: theme.cardBorder

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Label {
            text: "CIRCULATIONS"
            font.pixelSize: 12
            font.bold: true
            font.letterSpacing: 1
            color: theme.columnHeading
        }
        Label {
            Layout.fillWidth: true
            text: "Choisir un train pour afficher ses réservations."
            font.pixelSize: 11
            color: theme.hint
            wrapMode: Text.WordWrap
        }
        TextField {
            id: trainSearch
            objectName: "trainSearch"
            Layout.fillWidth: true
            placeholderText: "Nom, identifiant ou ligne…"
            selectByMouse: true
            onTextChanged: showFirstTrain()
        }
        Choice {
            id: locationFilter
            objectName: "locationFilter"
            Layout.fillWidth: true
            model: ["Toutes les localisations", "Trains localisés", "Trains non localisés"]
            onActivated: showFirstTrain()
        }
        Choice {
            id: motionFilter
            objectName: "motionFilter"
            Layout.fillWidth: true
            model: ["Toutes les vitesses", "En mouvement", "À l’arrêt (mesuré)", "Vitesse non mesurée"]
            onActivated: showFirstTrain()
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                color: theme.caption
                text: liveFrame.filteredTrainCount + " / " + liveFrame.trainTotal + " trains"
            }
            Button {
                text: "Effacer"
                enabled: trainSearch.text !== "" || locationFilter.currentIndex !== 0
                         || motionFilter.currentIndex !== 0
                onClicked: {
                    trainSearch.text = ""
                    locationFilter.currentIndex = 0
                    motionFilter.currentIndex = 0
                    showFirstTrain()
                }
            }
        }
        ListView {
            id: trainList
            objectName: "trainList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            ScrollBar.vertical: ScrollBar {}
            // Updated in place, so that moving trains leave the list where the user scrolled it.
            model: liveFrame.filteredTrains
            delegate: TrainCard {}

            Label {
                anchors.centerIn: parent
                width: parent.width
                visible: trainList.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: theme.caption
                text: window.live.live ? "Aucun train pour ces filtres" : "En attente des trains"
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 104
            color: theme.note
            radius: 6
            Label {
                anchors.fill: parent
                anchors.margins: 12
                font.pixelSize: 11
                color: theme.noteText
                wrapMode: Text.WordWrap
                text: "LECTURE SEULE\n\nLe panneau associe les symboles à leur voie. L’occupation des cantons reste inconnue."
            }
        }
    }
}
