import QtQuick

// The keyboard's mark: a ring just inside the item it marks, drawn over its content. Whoever
// places it says when it shows.
Rectangle {
    objectName: "focusMark"
    anchors.fill: parent
    anchors.margins: Style.focusMarkInset
    color: Style.noFill
    border.color: Style.focusMark
    border.width: Style.focusMarkWidth
}
