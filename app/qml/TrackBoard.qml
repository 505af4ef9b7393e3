pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuarroOrvel

// The track-segment board: one card per listed track of the current page. Page Up and Page Down
// ask for the page before or after it (`pageTurned`).
FocusList {
    id: board

    // The published map's plain values by key, and the frame whose page of tracks is listed.
    required property var live
    required property LiveFrame frame
    required property string selectedTrack
    required property real signalSize
    required property bool highContrast

    signal signalChosen(string id)

    objectName: "board"
    Layout.fillWidth: true
    Layout.fillHeight: true
    clip: true
    spacing: Style.segmentSpacing
    turnsPages: true
    ScrollBar.vertical: ListScrollBar {}
    model: board.frame.trackModel
    delegate: SegmentCard {
        width: ListView.view.width - Style.segmentCardInset
        selectedTrack: board.selectedTrack
        signalSize: board.signalSize
        highContrast: board.highContrast
        keyboardCurrent: ListView.isCurrentItem && board.marksCurrent
        onSignalChosen: id => board.signalChosen(id)
    }

    Label {
        anchors.centerIn: parent
        visible: board.count === 0
        font.pixelSize: Style.emptyBoardType
        color: Style.boardEmpty
        text: board.live.live ? "Aucune voie pour ce filtre" : "En attente de données du jeu"
    }
}
