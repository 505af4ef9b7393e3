pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// A combo box whose entries, from a list of texts or of maps (shown by `textRole`), are plain
// text cut with an ellipsis, in the window's dark pop-up. The pop-up opens below the box, or above
// it when there is more room there, and never covers it: a long list of entries scrolls.
ComboBox {
    id: choice

    // The box's top edge in the window, taken each time the pop-up opens.
    property real topInWindow: 0
    readonly property real roomBelow: Window.height - topInWindow - height - popup.bottomMargin
    readonly property real roomAbove: topInWindow - popup.topMargin
    readonly property real wantedPopupHeight: popup.contentItem.implicitHeight + popup.topPadding + popup.bottomPadding
    readonly property bool opensBelow: roomBelow >= wantedPopupHeight || roomBelow >= roomAbove

    // A box of fixed choices (a list of texts) is as wide as its widest one needs, in whatever
    // font the machine substitutes; a box of other entries is as wide as its current one.
    readonly property real widestChoiceWidth: Array.isArray(model)
        ? Math.max(...model.map(text => metrics.advanceWidth(text))) : implicitContentWidth

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            Math.ceil(widestChoiceWidth) + leftPadding + rightPadding)
    implicitHeight: Style.controlHeight
    leftPadding: Style.comboPadding

    popup.y: opensBelow ? height : -popup.height
    popup.height: Math.min(wantedPopupHeight, opensBelow ? roomBelow : roomAbove)
    popup.onAboutToShow: topInWindow = mapToItem(null, 0, 0).y
    FontMetrics {
        id: metrics
        font: choice.font
    }

    // The entries, drawn as the Basic style draws them.
    popup.contentItem: ListView {
        id: list
        clip: true
        implicitHeight: contentHeight
        model: choice.delegateModel
        currentIndex: choice.highlightedIndex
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
            border.color: choice.palette.mid
        }

        ScrollBar.vertical: ListScrollBar {}
    }

    // Moves the pop-up's highlighted entry by `steps` (negative: up), within the entries, as the
    // arrow keys do one at a time.
    function highlightBy(steps) {
        for (let i = 0; i < Math.abs(steps); ++i) {
            if (steps < 0)
                choice.decrementCurrentIndex()
            else
                choice.incrementCurrentIndex()
        }
    }

    // With the pop-up open, Page Up and Page Down move its highlighted entry by as many entries
    // as it shows at once; the box handles the other keys itself.
    Keys.onPressed: event => {
        if (!choice.popup.visible || (event.key !== Qt.Key_PageUp && event.key !== Qt.Key_PageDown))
            return
        const step = list.wholeEntriesInSight()
        choice.highlightBy(event.key === Qt.Key_PageUp ? -step : step)
        event.accepted = true
    }
    // Entries that left while the pop-up was open (a new frame) take the highlight with them to
    // the nearest one still listed, so that Return never chooses an entry that is gone.
    onCountChanged: {
        if (choice.popup.visible && choice.highlightedIndex >= choice.count)
            choice.highlightBy(choice.count - 1 - choice.highlightedIndex)
    }

    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index

        width: ListView.view.width
        highlighted: choice.highlightedIndex === entry.index
        hoverEnabled: choice.hoverEnabled
        contentItem: Label {
            text: choice.textRole ? entry.modelData[choice.textRole] : entry.modelData
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.weight: choice.currentIndex === entry.index ? Font.DemiBold : Font.Normal
            color: entry.highlighted || entry.down ? choice.palette.highlightedText : choice.palette.text
        }
    }
    contentItem: Label {
        text: choice.displayText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: choice.palette.buttonText
    }
}
