import QtQuick
import QtQuick.Controls

// A choice box's pop-up list of the box's entries, drawn as the Basic style draws it.
ListView {
    id: list

    required property ComboBox box

    clip: true
    implicitHeight: contentHeight
    model: list.box.delegateModel
    currentIndex: list.box.highlightedIndex
    highlightMoveDuration: 0

    // Entries all share one height.
    function wholeEntriesInSight() {
        const entryHeight = list.currentItem ? list.currentItem.height : 0
        return entryHeight > 0 ? Math.max(1, Math.floor(list.height / entryHeight)) : 1
    }

    Rectangle {
        z: 10
        width: list.width
        height: list.height
        color: Style.noFill
        border.color: list.box.palette.mid
    }

    ScrollBar.vertical: ListScrollBar {}
}
