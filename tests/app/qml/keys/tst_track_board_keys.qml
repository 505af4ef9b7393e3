import QtQuick
import QtTest

// The track-segment board from the keyboard: its entries, its mark, and its pages.
WindowTestCase {
    name: "TrackBoardKeys"

    // The list view, reached from the keyboard alone.
    function boardByKeyboard(map) {
        openWindow(map)
        tabTo(withText("Liste"))
        keyClick(Qt.Key_Space)
        verify(!window.panelMode)
        const board = named("board")
        tryVerify(() => board.height > 0, 5000, "the board was never laid out")
        tabTo(board)
        doubles.takeBackendCalls()
        return board
    }

    function paged(page, pages) {
        const map = trainsMap(range(1, 12))
        map.page = page
        map.pages = pages
        map.filteredCount = 12 * pages
        return map
    }

    function test_movesThroughTheBoard() {
        const board = boardByKeyboard(trainsMap(range(1, 12)))
        compare(board.currentIndex, 0)
        compare(markedEntries(board), [board.currentItem])
        const cases = [
            { keys: [Qt.Key_Down, Qt.Key_Down], expected: 2 },
            { keys: [Qt.Key_Up], expected: 1 },
            { keys: [Qt.Key_End], expected: 11 },
            { keys: [Qt.Key_Down], expected: 11 },
            { keys: [Qt.Key_Home], expected: 0 },
            { keys: [Qt.Key_Up], expected: 0 },
        ]
        for (const step of cases) {
            press(step.keys)
            compare(board.currentIndex, step.expected)
            verify(entriesInSight(board).includes(board.currentItem), "the current entry is out of sight after " + step.keys)
            compare(markedEntries(board), [board.currentItem])
        }
        // Its cards have nothing to choose: Return and Space ask nothing.
        press([Qt.Key_Return, Qt.Key_Space])
        compare(doubles.takeBackendCalls(), [])

        keyClick(Qt.Key_Tab)
        compare(markedEntries(board), [])
    }

    // Page Up and Page Down turn the pages as the buttons do, under the same conditions.
    function test_pageKeysTurnThePages_data() {
        return [
            { tag: "first of three", page: 0, pages: 3, previous: false, next: true },
            { tag: "middle", page: 1, pages: 3, previous: true, next: true },
            { tag: "last", page: 2, pages: 3, previous: true, next: false },
            { tag: "single page", page: 0, pages: 1, previous: false, next: false },
        ]
    }

    function test_pageKeysTurnThePages(data) {
        boardByKeyboard(paged(data.page, data.pages))
        compare(withText("‹").enabled, data.previous)
        compare(withText("›").enabled, data.next)
        const expected = []
        if (data.previous)
            expected.push("setView(0,,," + (data.page - 1) + ")")
        if (data.next)
            expected.push("setView(0,,," + (data.page + 1) + ")")

        press([Qt.Key_PageUp, Qt.Key_PageDown])
        const byKeys = doubles.takeBackendCalls()
        compare(byKeys, expected)
        mouseClick(withText("‹"))
        mouseClick(withText("›"))
        compare(doubles.takeBackendCalls(), byKeys)
    }

    // A new page puts the keyboard on an entry of it.
    function test_newPageKeepsTheKeyboardOnTheBoard() {
        const board = boardByKeyboard(paged(0, 3))
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_PageDown)
        compare(doubles.takeBackendCalls(), ["setView(0,,,1)"])
        const next = trainsMap(range(13, 20))
        next.page = 1
        next.pages = 3
        doubles.publish(next)
        waitForRendering(board)
        verify(board.activeFocus)
        verify(board.currentIndex >= 0 && board.currentIndex < board.count)
        compare(markedEntries(board), [board.currentItem])
        verify(board.currentItem.modelData.id.endsWith(String(13 + board.currentIndex)))
    }
}
