pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuarroOrvel
import Quarro.View

// The search field and filters over the train list, and the read-only note below it.
Rectangle {
    id: column

    // The published map's plain values by key, and the frame that filters the trains.
    required property var live
    required property LiveFrame frame

    readonly property alias searchText: trainSearch.text
    readonly property alias locationIndex: locationFilter.currentIndex
    readonly property alias motionIndex: motionFilter.currentIndex

    signal trainChosen(var train)

    function showFirstTrain() {
        trainList.positionViewAtBeginning()
    }

    Layout.preferredWidth: Style.trainColumnWidth
    Layout.fillHeight: true
    color: Style.trainColumn
    radius: Style.cardRadius
    border.color: Style.cardBorder

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Style.trainColumnMargin
        spacing: Style.trainColumnSpacing

        Label {
            text: "CIRCULATIONS"
            font.pixelSize: Style.bodyType
            font.bold: true
            font.letterSpacing: Style.headingLetterSpacing
            color: Style.columnHeading
        }
        Label {
            Layout.fillWidth: true
            text: "Choisir un train pour afficher ses réservations."
            font.pixelSize: Style.smallType
            color: Style.hint
            wrapMode: Text.WordWrap
        }
        TextField {
            id: trainSearch
            objectName: "trainSearch"
            implicitHeight: Style.controlHeight
            Layout.fillWidth: true
            placeholderText: "Nom, identifiant ou ligne…"
            selectByMouse: true
            onTextChanged: column.showFirstTrain()
        }
        Choice {
            id: locationFilter
            objectName: "locationFilter"
            Layout.fillWidth: true
            model: ["Toutes les localisations", "Trains localisés", "Trains non localisés"]
            onActivated: column.showFirstTrain()
        }
        Choice {
            id: motionFilter
            objectName: "motionFilter"
            Layout.fillWidth: true
            model: ["Toutes les vitesses", "En mouvement", "À l’arrêt (mesuré)", "Vitesse non mesurée"]
            onActivated: column.showFirstTrain()
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                color: Style.caption
                text: column.frame.filteredTrainCount + " / " + column.frame.trainTotal + " trains"
            }
            Button {
                implicitHeight: Style.controlHeight
                text: "Effacer"
                enabled: trainSearch.text !== "" || locationFilter.currentIndex !== TrainChoice.AnyLocation
                         || motionFilter.currentIndex !== TrainChoice.AnyMotion
                onClicked: {
                    trainSearch.text = ""
                    locationFilter.currentIndex = TrainChoice.AnyLocation
                    motionFilter.currentIndex = TrainChoice.AnyMotion
                    column.showFirstTrain()
                }
            }
        }
        FocusList {
            id: trainList
            objectName: "trainList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Whatever else gives way, one whole card stays in sight.
            Layout.minimumHeight: Style.trainCardHeight
            clip: true
            spacing: Style.trainCardSpacing
            ScrollBar.vertical: ListScrollBar {}
            // Updated in place, so that moving trains leave the list where the user scrolled it.
            model: column.frame.filteredTrains
            delegate: TrainCard {
                width: ListView.view.width
                selectedTrainId: column.live.selectedTrainId || ""
                keyboardCurrent: ListView.isCurrentItem && trainList.marksCurrent
                onPicked: train => column.trainChosen(train)
            }
            onChosen: (trainList.currentItem as TrainCard)?.pick()

            Label {
                anchors.centerIn: parent
                width: parent.width
                visible: trainList.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Style.caption
                text: column.live.live ? "Aucun train pour ces filtres" : "En attente des trains"
            }
        }
        Rectangle {
            Layout.fillWidth: true
            // Never squeezed below its text: the list above, which scrolls, gives way instead.
            Layout.minimumHeight: Math.max(Style.noteHeight, note.implicitHeight + 2 * Style.noteMargin)
            Layout.preferredHeight: Layout.minimumHeight
            color: Style.note
            radius: Style.trainCardRadius
            Label {
                id: note
                objectName: "readOnlyNote"
                anchors.fill: parent
                anchors.margins: Style.noteMargin
                font.pixelSize: Style.smallType
                color: Style.noteText
                wrapMode: Text.WordWrap
                text: "LECTURE SEULE\n\nLe panneau associe les symboles à leur voie. L’occupation des cantons reste inconnue."
            }
        }
    }
}
