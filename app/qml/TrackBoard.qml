import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The track-segment board: one card per listed track of the current page.
ListView {
    id: board
    objectName: "board"
    Layout.fillWidth: true
    Layout.fillHeight: true
    clip: true
    spacing: 10
    ScrollBar.vertical: ScrollBar {}
    model: liveFrame.trackModel
    delegate: SegmentCard {}

    Label {
        anchors.centerIn: parent
        visible: board.count === 0
        font.pixelSize: 17
        color: theme.boardEmpty
        text: window.live.live ? "Aucune voie pour ce filtre" : "En attente de données du jeu"
    }
}
