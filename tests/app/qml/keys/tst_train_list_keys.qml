import QtQuick
import QtTest

// The train list from the keyboard: moving through it, choosing a train as a click does, its mark,
// and entries that leave under the keyboard.
WindowTestCase {
    name: "TrainListKeys"

    function currentName(list) {
        return list.currentItem ? list.currentItem.modelData.name : ""
    }

    function test_movesThroughTheList_data() {
        // `expected` gives the current entry from the whole entries the list shows at once and
        // the number of entries.
        return [
            { tag: "Down twice", keys: [Qt.Key_Down, Qt.Key_Down], expected: (page, count) => 2 },
            { tag: "Up on the first", keys: [Qt.Key_Up], expected: (page, count) => 0 },
            { tag: "Down three times, Up", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Up],
              expected: (page, count) => 2 },
            { tag: "End", keys: [Qt.Key_End], expected: (page, count) => count - 1 },
            { tag: "Down past the last", keys: [Qt.Key_End, Qt.Key_Down], expected: (page, count) => count - 1 },
            { tag: "End, Home", keys: [Qt.Key_End, Qt.Key_Home], expected: (page, count) => 0 },
            { tag: "Page Down", keys: [Qt.Key_PageDown], expected: (page, count) => page },
            { tag: "Page Down twice", keys: [Qt.Key_PageDown, Qt.Key_PageDown], expected: (page, count) => 2 * page },
            { tag: "Page Down, Page Up", keys: [Qt.Key_PageDown, Qt.Key_PageUp], expected: (page, count) => 0 },
            { tag: "Page Up from the last", keys: [Qt.Key_End, Qt.Key_PageUp], expected: (page, count) => count - 1 - page },
            { tag: "Page Down past the last", keys: [Qt.Key_End, Qt.Key_Up, Qt.Key_PageDown],
              expected: (page, count) => count - 1 },
        ]
    }

    function test_movesThroughTheList(data) {
        openWindow(trainsMap(range(1, 30)))
        const list = named("trainList")
        const page = entriesInSight(list).length
        verify(page >= 2 && page < list.count, "the list shows " + page + " of " + list.count)
        tabTo(list)
        compare(list.currentIndex, 0)

        press(data.keys)
        const expected = data.expected(page, list.count)
        compare(list.currentIndex, expected)
        // The current entry is in sight, and the one entry marked.
        verify(entriesInSight(list).includes(list.currentItem), "the current entry is out of sight")
        compare(markedEntries(list), [list.currentItem])

        keyClick(Qt.Key_Return)
        const calls = doubles.takeBackendCalls()
        compare(calls[0], "selectTrain(" + trainId(expected + 1) + ")")
    }

    // Return and Space on a card do what a click on it does: the same calls, the same choices.
    function test_chooseAsAClickDoes_data() {
        return [
            { tag: "positioned train, Return", index: 0, key: Qt.Key_Return },
            { tag: "train without a name, Space", index: 1, key: Qt.Key_Space },
            { tag: "unpositioned train, Return", index: 2, key: Qt.Key_Return },
        ]
    }

    function test_chooseAsAClickDoes(data) {
        const outcomes = []
        for (const byKeyboard of [false, true]) {
            openWindow(doubles.network())
            // A station chosen first, which choosing a train takes back.
            window.stationFilter = "0002000000020000"
            doubles.takeBackendCalls()
            const list = named("trainList")
            if (byKeyboard) {
                tabTo(list)
                for (let i = 0; i < data.index; ++i)
                    keyClick(Qt.Key_Down)
                keyClick(data.key)
            } else {
                mouseClick(list.itemAtIndex(data.index))
            }
            outcomes.push({ calls: doubles.takeBackendCalls(), track: window.selectedTrack,
                            station: window.stationFilter })
        }
        verify(outcomes[0].calls.length > 0, "the click chose nothing")
        compare(outcomes[1], outcomes[0])
    }

    // Without the keyboard the list looks as it always did; the mark goes with the keyboard.
    function test_markOnlyWhileTheListHasTheKeyboard() {
        openWindow(doubles.network())
        const list = named("trainList")
        const before = restingLook(list)
        const cards = [list.itemAtIndex(0), list.itemAtIndex(1)]
        const cardsBefore = cards.map(card => doubles.lookOf(card))
        compare(markedEntries(list), [])

        tabTo(list)
        keyClick(Qt.Key_Down)
        compare(markedEntries(list), [cards[1]])
        waitForRendering(list)
        compare(doubles.lookOf(cards[0]), cardsBefore[0], "another card changed")
        verify(doubles.lookOf(cards[1]) !== cardsBefore[1], "the mark does not show")

        keyClick(Qt.Key_Tab)
        verify(!list.activeFocus)
        compare(markedEntries(list), [])
        compare(restingLook(list), before, "the list does not look as it did")
    }

    // The keyboard starts on what the user looks at, not on an entry scrolled out of sight.
    function test_keyboardStartsInSight() {
        openWindow(trainsMap(range(1, 30)))
        const list = named("trainList")
        list.positionViewAtIndex(20, ListView.Beginning)
        const contentY = list.contentY
        tabTo(list)
        compare(list.contentY, contentY)
        compare(list.currentItem, entriesInSight(list)[0])
        compare(currentName(list), "Train 21")
    }

    // A current train that leaves passes the keyboard to its nearest neighbour still listed.
    function test_leavingEntryPassesToItsNeighbour_data() {
        return [
            { tag: "one in the middle", moves: 4, left: [5], expected: "Train 6" },
            { tag: "it and its neighbours", moves: 4, left: [4, 5, 6], expected: "Train 7" },
            { tag: "the last", moves: 29, left: [30], expected: "Train 29" },
            { tag: "the last three", moves: 29, left: [28, 29, 30], expected: "Train 27" },
            { tag: "one above it", moves: 4, left: [2], expected: "Train 5" },
        ]
    }

    function test_leavingEntryPassesToItsNeighbour(data) {
        openWindow(trainsMap(range(1, 30)))
        const list = named("trainList")
        tabTo(list)
        for (let i = 0; i < data.moves; ++i)
            keyClick(Qt.Key_Down)
        compare(currentName(list), "Train " + (data.moves + 1))

        doubles.publish(trainsMap(range(1, 30).filter(n => !data.left.includes(n))))
        waitForRendering(list)
        compare(currentName(list), data.expected)
        compare(markedEntries(list), [list.currentItem])
        doubles.takeBackendCalls()
        keyClick(Qt.Key_Return)
        compare(doubles.takeBackendCalls()[0], "selectTrain(" + trainId(Number(data.expected.slice(6))) + ")")
    }

    function test_noEntryLeftChoosesNothing() {
        openWindow(trainsMap(range(1, 5)))
        const list = named("trainList")
        tabTo(list)
        press([Qt.Key_Down, Qt.Key_Down])
        doubles.publish(doubles.status("Connexion…"))
        waitForRendering(list)
        compare(list.count, 0)
        doubles.takeBackendCalls()
        press([Qt.Key_Return, Qt.Key_Space, Qt.Key_Down, Qt.Key_End, Qt.Key_Return])
        compare(doubles.takeBackendCalls(), [])

        // The trains come back: the keyboard is on the first again.
        doubles.publish(trainsMap(range(1, 5)))
        waitForRendering(list)
        compare(currentName(list), "Train 1")
    }

    // New frames leave the list where it stands while the keyboard is on it, as they do without.
    function test_framesMoveNothingUnderTheKeyboard() {
        openWindow(trainsMap(range(1, 30)))
        const list = named("trainList")
        list.positionViewAtIndex(20, ListView.Beginning)
        tabTo(list)
        keyClick(Qt.Key_Down)
        const watched = list.currentItem
        const top = watched.mapToItem(list, 0, 0).y
        for (const left of [[1, 2], [1, 2, 3], [], [25]]) {
            doubles.publish(trainsMap(range(1, 30).filter(n => !left.includes(n))))
            waitForRendering(list)
            compare(list.currentItem, watched)
            compare(watched.mapToItem(list, 0, 0).y, top)
        }
    }

    // A window made smaller while the keyboard is on the last entry keeps that entry in sight.
    function test_currentEntryStaysInSightWhenTheListShrinks() {
        openWindow(trainsMap(range(1, 30)))
        const list = named("trainList")
        tabTo(list)
        keyClick(Qt.Key_End)
        const last = list.currentItem
        const tallest = list.height
        window.height = window.minimumHeight
        tryVerify(() => list.height < tallest, 5000, "the list never became shorter")
        waitForRendering(list)
        compare(list.currentItem, last)
        verify(entriesInSight(list).includes(last), "the current entry left sight")
    }
}
