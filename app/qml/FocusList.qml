import QtQuick

// A list the keyboard reaches. Tab stops on it; Up and Down move its current entry, Page Up and
// Page Down by as many entries as it shows whole, Home and End to its first and last entry; Return
// and Space choose the current entry (`chosen`), which its user answers as a click on that entry.
// Its delegates mark the current entry while `marksCurrent` holds, and only then, so that a list
// the mouse alone uses looks as it always did. A current entry that leaves the list with a new
// frame passes to its neighbour, as the view moves it; none is kept that is no longer listed.
ListView {
    id: list

    // A list that takes the keyboard without being asked to (a pop-up opened by a click) marks its
    // current entry only from the first key on.
    property bool marksOnlyAfterKeys: false
    // Where the list shows one page of many, Page Up and Page Down ask for the page before or
    // after it (`pageTurned` with -1 or 1) instead of moving through the entries shown.
    property bool turnsPages: false
    property bool keysUsed: false
    readonly property bool marksCurrent: activeFocus && (keysUsed || !marksOnlyAfterKeys)

    signal chosen(int index)
    signal pageTurned(int step)

    // Entries all share one height in these lists.
    function wholeEntriesInSight() {
        const entryHeight = list.currentItem ? list.currentItem.height : 0
        return entryHeight > 0 ? Math.max(1, Math.floor((list.height + list.spacing) / (entryHeight + list.spacing))) : 1
    }

    function moveTo(index) {
        if (list.count === 0)
            return
        list.currentIndex = Math.max(0, Math.min(list.count - 1, index))
        // Scrolled only as far as shows the entry whole; and the view is left in the user's hands
        // again, so that later frames do not drag it after the current entry.
        list.positionViewAtIndex(list.currentIndex, ListView.Contain)
    }

    function inSight(item) {
        return item !== null && item.y >= list.contentY && item.y + item.height <= list.contentY + list.height
    }

    // The keyboard starts where the user looks: on the current entry when it is in sight,
    // otherwise on the first entry shown whole.
    function startInSight() {
        if (list.count === 0 || list.inSight(list.currentItem))
            return
        let first = list.indexAt(0, list.contentY)
        if (first < 0)
            return
        if (!list.inSight(list.itemAtIndex(first)) && first + 1 < list.count)
            ++first
        list.currentIndex = first
    }

    function handleKey(key) {
        switch (key) {
        case Qt.Key_Up:
            list.moveTo(list.currentIndex - 1)
            return true
        case Qt.Key_Down:
            list.moveTo(list.currentIndex + 1)
            return true
        case Qt.Key_PageUp:
        case Qt.Key_PageDown: {
            const step = key === Qt.Key_PageUp ? -1 : 1
            if (list.turnsPages)
                list.pageTurned(step)
            else
                list.moveTo(list.currentIndex + step * list.wholeEntriesInSight())
            return true
        }
        case Qt.Key_Home:
            list.moveTo(0)
            return true
        case Qt.Key_End:
            list.moveTo(list.count - 1)
            return true
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            if (list.currentItem && list.currentIndex >= 0 && list.currentIndex < list.count)
                list.chosen(list.currentIndex)
            return true
        }
        return false
    }

    activeFocusOnTab: true
    // Its own keys only: the view's would move the entry without the rules above.
    keyNavigationEnabled: false
    onActiveFocusChanged: {
        if (list.activeFocus)
            list.startInSight()
        else
            list.keysUsed = false
    }
    // A list made shorter (a smaller window) keeps the entry the keyboard is on in sight.
    onHeightChanged: {
        if (list.marksCurrent && list.currentItem && !list.inSight(list.currentItem))
            list.positionViewAtIndex(list.currentIndex, ListView.Contain)
    }
    Keys.onPressed: event => {
        if (!list.handleKey(event.key))
            return
        list.keysUsed = true
        event.accepted = true
    }
}
